// The offline maps' package file, on any bytes: the manager loads it and its questions hold.

#include "platform/maps/offline_map.h"

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto store = tracker::fuzz::inputFile("offline_maps.json", tracker::fuzz::text(data, size));
  auto cities = store.parent_path() / "cities.json";
  std::ofstream(cities) << R"([{"name":"Beijing","id":131,"size":100},)"
                           R"({"name":"Shenzhen","id":340,"size":200,"version":2}])";
  platform::OfflineMapManager manager(cities, store);
  for (const auto& package : manager.getAllUpdateInfo()) manager.getUpdateInfo(package.cityID);
  manager.start(131);
  manager.update(340);
  manager.remove(340);
  return 0;
}
