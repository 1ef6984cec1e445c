// The settings store, on any file: it loads, every value reads, and it writes back.

#include "platform/foundation/settings.h"

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto file = tracker::fuzz::inputFile("settings.json", tracker::fuzz::text(data, size));
  platform::SettingsStore store(file);
  for (const char* key : {"serverUrl", "fistStart", "loginType", "SysGMT", "mapType"}) {
    store.text(key);
    store.integer(key);
  }
  store.setText("serverUrl", "http://127.0.0.1/");
  if (!store.synchronize()) std::abort();
  platform::SettingsStore again(file);
  if (again.text("serverUrl") != "http://127.0.0.1/") std::abort();
  return 0;
}
