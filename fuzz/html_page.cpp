// The web view's page reader, on any bytes, with and without a declared charset.

#include "fuzz_support.h"
#include "platform/services/web_page_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto bytes = tracker::fuzz::text(data, size);
  if (auto page = platform::readHtmlPage(bytes)) page->text();
  platform::readHtmlPage(bytes, "gbk");
  return 0;
}
