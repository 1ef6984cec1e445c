#include "control/list_paging.h"

#include <algorithm>

namespace tracker {

void ListPaging::restart() {
  pageIndex_ = 1;
  askedAtCount_ = 0;
  pages_.clear();
}

void ListPaging::add(const std::shared_ptr<WebService>& request) {
  // Requests that have ended are gone for good: they are not kept.
  std::erase_if(pages_, [](const auto& page) { return page.expired(); });
  pages_.push_back(request);
}

bool ListPaging::take(const WebService& request) {
  auto awaited = std::find_if(pages_.begin(), pages_.end(),
                              [&](const auto& page) { return page.lock().get() == &request; });
  if (awaited == pages_.end()) return false;
  pages_.erase(awaited);
  return true;
}

void ListPaging::setResultSize(long long resultSize) {
  // Clamped before rounding up, so the sum cannot overflow.
  const long long rows = std::clamp<long long>(resultSize, 0, kMaxPages * pageSize_);
  pageCount_ = (rows + pageSize_ - 1) / pageSize_;
}

bool ListPaging::askNext(int row, size_t rowCount) {
  if (rowCount == 0 || row < 0 || static_cast<size_t>(row) + 1 != rowCount) return false;
  if (pageIndex_ >= pageCount_ || askedAtCount_ == rowCount) return false;
  askedAtCount_ = rowCount;
  ++pageIndex_;
  return true;
}

}  // namespace tracker
