/*
 * Fills a plain table cell with one string from a row list, reusing a pooled cell when the table
 * has one.
 */
#include "widgets/text_row_cell.h"

namespace tracker {

using namespace platform;

std::shared_ptr<TableViewCell> textRowCell(TableView& table, const std::vector<std::string>& rows,
                                           const IndexPath& path,
                                           const std::string& reuseIdentifier) {
  auto cell = table.dequeueReusableCell(reuseIdentifier);
  if (!cell) cell = std::make_shared<TableViewCell>(CellStyle::Default, reuseIdentifier);
  // A negative or past-the-end row leaves the label as it was, including any text a reused cell
  // still holds.
  if (path.row >= 0 && path.row < static_cast<int>(rows.size()))
    cell->textLabel().setText(rows[static_cast<size_t>(path.row)]);
  return cell;
}

}  // namespace tracker
