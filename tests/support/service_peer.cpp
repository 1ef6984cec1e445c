/*
 * Answers questions about the raw requests the peer received: each request is named by requestName
 * and its parameters read by parametersOf, and the count and the last value both come from the
 * filtered list that sentParameters builds.
 */
#include "support/service_peer.h"

#include "support/service_replies.h"

namespace tracker::test {

int ServicePeer::requestsOf(const std::string& action) const {
  return static_cast<int>(sentParameters(action).size());
}

std::vector<std::string> ServicePeer::sentParameters(const std::string& action) const {
  std::vector<std::string> found;
  for (const auto& r : requests())
    if (requestName(r) == action) found.push_back(parametersOf(r));
  return found;
}

std::string ServicePeer::lastParameters(const std::string& action) const {
  auto found = sentParameters(action);
  return found.empty() ? std::string() : found.back();
}

std::vector<std::string> ServicePeer::requestsAfter(size_t skip) const {
  std::vector<std::string> out;
  // A skip at or past the number of requests gives an empty list.
  auto all = requests();
  for (size_t i = skip; i < all.size(); ++i)
    out.push_back(requestName(all[i]) + ": " + parametersOf(all[i]));
  return out;
}

}  // namespace tracker::test
