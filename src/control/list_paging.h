#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "service/web_service.h"

namespace tracker {

// The paging of a list the platform hands out page by page: the page last asked for, the number
// of pages the platform reported, and the page requests of the current load. Main thread only.
//  - A new load from page 1 forgets the pages asked for before: a reply to one of them is
//    dropped, so no row shows twice.
//  - A page of the current load is taken whenever it completes, after an error reported for it
//    too: a reply that comes after "Time Out." still belongs to the list.
//  - The next page is asked for when the last row is about to show and a page is left, once per
//    row count: a page that adds no row does not ask again, however often the last row shows.
class ListPaging {
 public:
  // The most pages a list is taken to have, whatever "resSize" says.
  static constexpr long long kMaxPages = 1 << 20;

  explicit ListPaging(int pageSize) : pageSize_(pageSize) {}

  int pageSize() const { return pageSize_; }
  // The page last asked for, from 1.
  int pageIndex() const { return pageIndex_; }
  // The number of pages the platform reported; 0 until a page has arrived.
  long long pageCount() const { return pageCount_; }

  // A new load: page 1 is the one asked for, and no page asked for before is awaited.
  void restart();
  // `request` is a page of the current load.
  void add(const std::shared_ptr<WebService>& request);
  // Whether `request` is a page of the current load; it is no longer awaited after this.
  bool take(const WebService& request);
  // The platform's count of rows ("resSize"): the number of pages, rounded up; 0 or less (or
  // absent) makes none.
  void setResultSize(long long resultSize);
  // Whether row `row` of `rowCount`, about to show, asks for the next page; when it does,
  // pageIndex() is that page.
  bool askNext(int row, size_t rowCount);

 private:
  int pageSize_;
  int pageIndex_ = 1;
  long long pageCount_ = 0;
  // The row count at which the next page was last asked for.
  size_t askedAtCount_ = 0;
  std::vector<std::weak_ptr<WebService>> pages_;
};

}  // namespace tracker
