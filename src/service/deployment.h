#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "platform/foundation/result.h"

namespace tracker {

// The values fixed per deployment of the client, read from a JSON file (default
// deployment.json in the resource folder, or the file given with --config).
struct Deployment {
  std::string appName;           // the application's display name
  std::string serviceNamespace;  // absolute URI ending in "/": the SOAP namespace and action prefix
  std::string requestKey;        // 13 upper-case letters and digits, sent in every request
  std::string mapKitKey;         // 24 letters and digits
  std::string smsModePassword;   // six digits
  std::string placeSearchHost;   // host name of the place-search page
  std::string naviAppScheme;     // the return scheme handed to the navigation launcher

  // Reads and checks `file`. On failure the message names the file and the first key that is
  // missing or invalid (never its value).
  static platform::Result<Deployment> load(const std::filesystem::path& file);
  // Checks the values; a failure names the first invalid key (never its value).
  platform::Status validate() const;

  // The deployment in force: the installed one, else the default file (an empty deployment,
  // named in the log, when that cannot be read).
  static const Deployment& current();
  static void install(Deployment deployment);
  // deployment.json in the resource folder (platform::resourceDir()).
  static std::filesystem::path defaultFile();
};

// Names and shapes only: the keys and the password are never printed.
std::ostream& operator<<(std::ostream& out, const Deployment& deployment);

// Installs a deployment for the scope and puts the previous one back (tests).
class ScopedDeployment {
 public:
  explicit ScopedDeployment(Deployment deployment);
  ~ScopedDeployment();
  ScopedDeployment(const ScopedDeployment&) = delete;
  ScopedDeployment& operator=(const ScopedDeployment&) = delete;

 private:
  std::optional<Deployment> previous_;
};

}  // namespace tracker
