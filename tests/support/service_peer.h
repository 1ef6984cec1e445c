#pragma once

// A loopback peer standing in for the tracking service, with readers of the SOAP requests the
// client sent it.

#include <cstddef>
#include <string>
#include <vector>

#include "support/loopback_peer.h"

namespace tracker::test {

class ServicePeer : public LoopbackPeer {
 public:
  // How many requests of `action` were sent.
  int requestsOf(const std::string& action) const;
  // The parameters of every request of `action` as written, in order.
  std::vector<std::string> sentParameters(const std::string& action) const;
  // The parameters of the last request of `action` ("" when none was sent).
  std::string lastParameters(const std::string& action) const;
  // The requests after the first `skip`, each as "Action: parameters".
  std::vector<std::string> requestsAfter(size_t skip) const;
};

}  // namespace tracker::test
