#pragma once

// Internal to the service: reading one action's parameters and writing its reply.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "demo/server/service.h"

namespace demo {

using Reply = nlohmann::ordered_json;

// The reply as compact JSON text; never throws (a broken text is replaced, not refused).
std::string dumpReply(const Reply& reply);
// {"state": code}
std::string stateReply(int state);

// Replies shared by the actions.
inline constexpr int kStateOk = 0;
inline constexpr int kStateFailed = 1;  // a parameter value the platform cannot use
inline constexpr int kStateNothing = 2002;

// The parameters of one checked request, read by key. A value that does not read as what the
// action needs is logged by key and action (never the value) and reads as nothing.
class Service::Args {
 public:
  Args(const std::string& action, const Params& params, Service& service)
      : action_(action), params_(params), service_(service) {}

  const std::string& action() const { return action_; }
  // The first value of that key ("" when absent; the catalogue check makes it present).
  const std::string& text(std::string_view key) const;
  // The key and the value at a position in the parameter list.
  const std::string& keyAt(size_t index) const;
  const std::string& at(size_t index) const;

  std::optional<long long> integer(std::string_view key);
  std::optional<double> decimal(std::string_view key, double min, double max);
  // "TimeZones" as an offset in seconds.
  std::optional<int> zone(std::string_view key = "TimeZones");
  // "MapType" is "Google" or "Baidu".
  bool mapType(std::string_view key = "MapType");
  // The language of the texts the reply holds, by "Language".
  Language language() const { return languageOf(text("Language")); }
  // A text that the platform stores: at most kMaxTextBytes bytes.
  std::optional<std::string> storable(std::string_view key);

  struct Page {
    size_t first = 0;  // index of the first entry
    size_t size = 0;
  };
  // "PageNo" from 1 and "PageCount" from 1 to 10000.
  std::optional<Page> page();

  // Logs "<action>: "<key>" <what>".
  void bad(std::string_view key, std::string_view what);

 private:
  const std::string& action_;
  const Params& params_;
  Service& service_;
};

}  // namespace demo
