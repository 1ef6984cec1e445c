// The SOAP reader: the result element of any reply, whole or cut anywhere.

#include "fuzz_support.h"
#include "service/web_service.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto reply = tracker::fuzz::text(data, size);
  for (auto name : {"GetTrackingResult", "LoginByIphoneResult", "SendCommandByAPPResult"}) {
    auto whole = tracker::readResultElement(reply, name);
    // A reply cut short reads as the same element begun, never more.
    auto cut = tracker::readResultElement(reply.substr(0, size / 2), name);
    if (cut.complete && !whole.complete) std::abort();
  }
  return 0;
}
