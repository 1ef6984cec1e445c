#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>

namespace demo {

// The two deployment values the platform shares with its clients: the service namespace URI
// (the action element's namespace and the "SOAPAction" prefix) and the request key every request
// carries in its "Key" element.
struct Deployment {
  std::string serviceNamespace;
  std::string requestKey;
};
// Prints the namespace only; the request key is a secret of the deployment.
std::ostream& operator<<(std::ostream& out, const Deployment& d);

// Reads "serviceNamespace" (an absolute http or https URI ending in "/") and "requestKey"
// (13 upper-case letters and digits) from a deployment file; other keys are not read.
// On failure returns false and `error` names the file and the key.
[[nodiscard]] bool loadDeployment(const std::filesystem::path& file, Deployment& out,
                                  std::string& error);

}  // namespace demo
