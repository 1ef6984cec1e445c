/*
 * Holds the process-wide transport slot, the logging forms of requests and responses, and the
 * PeerHolds table. PeerHolds is a multiset of client ports guarded by a mutex. Each hold or let
 * also writes to an eventfd, so a transport polling that descriptor wakes up, and drain() empties
 * the counter again. shared() builds the libcurl transport on the main loop the first time it is
 * asked for and no other transport is installed.
 */
#include "platform/foundation/http.h"

#include <strings.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <mutex>
#include <set>

#include "platform/foundation/run_loop.h"

namespace platform {

namespace {
std::shared_ptr<HttpTransport>& slot() {
  // The main loop is made first so that it outlives the transport serving on it.
  RunLoop::main();
  static std::shared_ptr<HttpTransport> transport;
  return transport;
}
}  // namespace

std::ostream& operator<<(std::ostream& out, const HttpRequest& request) {
  out << request.method << " " << request.url << " [";
  for (size_t i = 0; i < request.headers.size(); ++i)
    out << (i ? ", " : "") << request.headers[i].first;
  return out << "] body " << request.body.size() << " bytes";
}

// Returns the first match only. Names must have the same length and be equal ignoring ASCII case.
std::optional<std::string> HttpResponse::header(std::string_view name) const {
  for (const auto& [key, value] : headers)
    if (key.size() == name.size() && strncasecmp(key.data(), name.data(), name.size()) == 0)
      return value;
  return std::nullopt;
}

std::ostream& operator<<(std::ostream& out, const HttpResponse& response) {
  return out << "HTTP " << response.status << " (" << response.headers.size() << " headers)";
}

namespace {
struct HoldTable {
  std::mutex mutex;
  // A multiset, so holds nest: a port held twice stays held until it has been let twice.
  std::multiset<int> ports;
  // An eventfd counter. Each write adds 1, and a read returns the count and resets it to 0.
  int changed = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
};
HoldTable& holdTable() {
  static HoldTable* table = new HoldTable;  // used by peer threads until the process ends
  return *table;
}
void signalChange(HoldTable& table) {
  uint64_t one = 1;
  [[maybe_unused]] auto written = ::write(table.changed, &one, sizeof one);
}
}  // namespace

void PeerHolds::hold(int clientPort) {
  auto& table = holdTable();
  {
    std::lock_guard lock(table.mutex);
    table.ports.insert(clientPort);
  }
  signalChange(table);
}

void PeerHolds::let(int clientPort) {
  auto& table = holdTable();
  {
    std::lock_guard lock(table.mutex);
    // Erasing through the iterator removes a single occurrence. Letting a port that was never held
    // changes nothing, but it still signals.
    if (auto it = table.ports.find(clientPort); it != table.ports.end()) table.ports.erase(it);
  }
  signalChange(table);
}

bool PeerHolds::held(int clientPort) {
  auto& table = holdTable();
  std::lock_guard lock(table.mutex);
  return table.ports.count(clientPort) > 0;
}

int PeerHolds::changedFd() {
  return holdTable().changed;
}

void PeerHolds::drain() {
  uint64_t count = 0;
  // Non-blocking, so with nothing pending the read simply fails and the counter stays at 0.
  [[maybe_unused]] auto read = ::read(holdTable().changed, &count, sizeof count);
}

HttpTransport& HttpTransport::shared() {
  auto& transport = slot();
  // Built on first use only when nothing has been installed. install(nullptr) empties the slot,
  // and the next call builds a fresh libcurl transport.
  if (!transport) transport = makeCurlTransport(RunLoop::main());
  return *transport;
}

void HttpTransport::install(std::shared_ptr<HttpTransport> transport) {
  slot() = std::move(transport);
}

std::shared_ptr<HttpTransport> HttpTransport::installed() {
  return slot();
}

}  // namespace platform
