#pragma once

// A demo platform on a free loopback port for one test, with a clock the test moves, its log
// lines captured, and helpers that send requests as the client does.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "demo/server/demo_platform.h"

namespace demo::testing {

inline constexpr const char* kNamespace = "http://demo.test/ns/";
inline constexpr const char* kKey = "ZXCV0987ASDF1";
// 2026-12-14 08:00:00 UTC, 16:00 at the fleet's time zone (+8).
inline constexpr double kStart = 1797235200.0;

using Params = std::vector<std::pair<std::string, std::string>>;

// The envelope exactly as the client writes it: four lines.
std::string clientEnvelope(const std::string& action, const Params& params,
                           const std::string& ns = kNamespace, const std::string& key = kKey);

struct Reply {
  int status = 0;  // HTTP status, 0 when the exchange failed
  std::string body;
  std::string result;           // text of <ActionResult>, unescaped
  nlohmann::json json() const;  // the result as JSON (discarded when it is not)
};

// Sends raw bytes to the port and reads the whole answer (the request should say
// "Connection: close").
Reply rawExchange(int port, const std::string& bytes);

class DemoTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Posts the client's envelope for the action with the client's three headers.
  Reply call(const std::string& action, const Params& params);
  // The result of the action as JSON.
  nlohmann::json json(const std::string& action, const Params& params);
  void advance(double seconds) { now_.store(now_.load() + seconds); }
  double now() const { return now_.load(); }
  std::vector<std::string> logLines();
  bool logged(const std::string& fragment);

  std::atomic<double> now_{kStart};
  std::filesystem::path dir_;
  std::unique_ptr<DemoPlatform> platform_;

 private:
  std::mutex logMutex_;
  std::vector<std::string> log_;
};

}  // namespace demo::testing
