#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/table_view.h"

namespace tracker {

// The cell of a plain list row: a default-style cell from `table`'s reuse pool under
// `reuseIdentifier`, or a new one, its text label showing `rows[path.row]`; a row out of range
// gets the cell untouched.
std::shared_ptr<platform::TableViewCell> textRowCell(platform::TableView& table,
                                                     const std::vector<std::string>& rows,
                                                     const platform::IndexPath& path,
                                                     const std::string& reuseIdentifier);

}  // namespace tracker
