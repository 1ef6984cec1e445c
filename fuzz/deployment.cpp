// The deployment loader, on any file.

#include "service/deployment.h"

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto file = tracker::fuzz::inputFile("deployment.json", tracker::fuzz::text(data, size));
  auto loaded = tracker::Deployment::load(file);
  // What loads is valid.
  if (loaded && !loaded->validate().ok()) std::abort();
  return 0;
}
