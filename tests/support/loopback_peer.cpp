/*
 * Serves scripted raw HTTP replies over real loopback sockets. The constructor binds a
 * kernel-chosen port and starts an acceptor thread, which starts one handler thread per
 * connection. Each handler reads a whole request, records it and takes the next plan under mutex_.
 * It then sends the plan's pieces, holding before each later piece until its release ticket comes
 * up. answerInPieces numbers tickets in planning order and release hands them out in that same
 * order. A single byte written to the shared wake_ pipe is never read, so it keeps every poll on
 * wake_[0] readable and unblocks all threads at destruction.
 */
#include "support/loopback_peer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>

#include "platform/foundation/http.h"
#include "platform/foundation/text_values.h"

namespace tracker::test {

namespace {
// A request that grows past this many buffered bytes ends its connection.
constexpr size_t kMaxRequest = size_t{64} << 20;
}

LoopbackPeer::LoopbackPeer() {
  if (::pipe(wake_) != 0) std::abort();
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int one = 1;
  ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port, and getsockname then reads it back.
  address.sin_port = 0;
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 64) != 0)
    std::abort();
  socklen_t length = sizeof address;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  acceptor_ = std::thread([this] { acceptLoop(); });
}

// stopping_ is set under the lock so hold cannot register a new wait afterwards.
LoopbackPeer::~LoopbackPeer() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  char byte = 1;
  // The acceptor is joined before the handlers so no handler thread can be added while handlers_
  // is being joined.
  [[maybe_unused]] auto written = ::write(wake_[1], &byte, 1);
  acceptor_.join();
  for (auto& handler : handlers_) handler.join();
  ::close(listener_);
  ::close(wake_[0]);
  ::close(wake_[1]);
}

std::string LoopbackPeer::url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

void LoopbackPeer::answer(std::string raw) {
  std::lock_guard<std::mutex> lock(mutex_);
  plans_.push_back(Plan{{std::move(raw)}, 0, false});
}

void LoopbackPeer::answerKeepingOpen(std::string raw) {
  std::lock_guard<std::mutex> lock(mutex_);
  plans_.push_back(Plan{{std::move(raw)}, 0, false, true});
}

void LoopbackPeer::answerWhenReleased(std::string raw) {
  answerInPieces({"", std::move(raw)});
}

// An empty list becomes one empty piece. Tickets are reserved in sequence: three pieces planned
// first take tickets 0 and 1, and a later answerWhenReleased takes 2.
void LoopbackPeer::answerInPieces(std::vector<std::string> pieces) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (pieces.empty()) pieces.emplace_back();
  size_t first = ticketsPlanned_;
  ticketsPlanned_ += pieces.size() - 1;
  plans_.push_back(Plan{std::move(pieces), first, false});
}

void LoopbackPeer::answerNever() {
  std::lock_guard<std::mutex> lock(mutex_);
  plans_.push_back(Plan{{""}, 0, true});
}

void LoopbackPeer::release() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Each call consumes the next ticket even if no connection waits for it yet. hold then sees
  // released_ > ticket, so an early release is not lost.
  size_t ticket = released_++;
  for (Waiting* w : waiting_) {
    if (w->ticket != ticket) continue;
    // Let go before returning, so the loop that called this waits for the piece.
    platform::PeerHolds::let(w->clientPort);
    // A clientPort of 0 tells hold that this waiter was released rather than closed.
    w->clientPort = 0;
    char byte = 1;
    // The byte goes to the waiter's own pipe, waking only that connection's poll.
    [[maybe_unused]] auto written = ::write(w->wake, &byte, 1);
  }
}

std::vector<std::string> LoopbackPeer::requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

bool LoopbackPeer::waitForRequests(size_t count, int timeoutMs) const {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [&] { return requests_.size() >= count; });
}

std::string LoopbackPeer::response(int status, std::string_view body,
                                   std::string_view contentType) {
  // Any status other than 200 gets the generic reason phrase "Status".
  std::string out = "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Status") +
                    "\r\nContent-Type: " + std::string(contentType) +
                    "\r\nContent-Length: " + std::to_string(body.size()) +
                    "\r\nConnection: close\r\n\r\n";
  out += body;
  return out;
}

std::string LoopbackPeer::redirect(std::string_view location) {
  return "HTTP/1.1 302 Found\r\nLocation: " + std::string(location) +
         "\r\nContent-Length: 5\r\nConnection: close\r\n\r\nmoved";
}

std::string LoopbackPeer::bodyOf(const std::string& rawRequest) {
  size_t end = rawRequest.find("\r\n\r\n");
  return end == std::string::npos ? std::string() : rawRequest.substr(end + 4);
}

// Scans the header lines after the request line up to the blank line. The name must be the whole
// text before the colon and is compared case-insensitively. Leading spaces are skipped, so
// "Content-Length: 12" gives "12".
std::string LoopbackPeer::headerOf(const std::string& rawRequest, std::string_view name) {
  size_t end = rawRequest.find("\r\n\r\n");
  size_t pos = rawRequest.find("\r\n");
  while (pos != std::string::npos && pos < end) {
    size_t next = rawRequest.find("\r\n", pos + 2);
    std::string line = rawRequest.substr(pos + 2, next - pos - 2);
    size_t colon = line.find(':');
    if (colon == name.size() && strncasecmp(line.data(), name.data(), name.size()) == 0) {
      size_t start = colon + 1;
      while (start < line.size() && line[start] == ' ') ++start;
      return line.substr(start);
    }
    pos = next;
  }
  return "";
}

// Returns false as soon as the peer is stopping, even when fd is also readable, and retries failed
// polls.
bool LoopbackPeer::waitReadable(int fd) {
  pollfd fds[2] = {{fd, POLLIN, 0}, {wake_[0], POLLIN, 0}};
  while (true) {
    int n = ::poll(fds, 2, -1);
    if (n < 0) continue;
    if (fds[1].revents) return false;
    if (fds[0].revents) return true;
  }
}

void LoopbackPeer::acceptLoop() {
  while (waitReadable(listener_)) {
    int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::lock_guard<std::mutex> lock(mutex_);
    handlers_.emplace_back([this, fd] { serve(fd); });
  }
}

// Reads until the headers and a Content-Length body are in. A blank line at 100 with a length of
// 12 means 116 bytes are wanted.
bool LoopbackPeer::readRequest(int fd, std::string& request) {
  char buffer[16384];
  size_t headerEnd = std::string::npos;
  size_t wanted = 0;
  while (true) {
    if (headerEnd == std::string::npos) {
      headerEnd = request.find("\r\n\r\n");
      if (headerEnd != std::string::npos) {
        std::string length = headerOf(request, "Content-Length");
        wanted = headerEnd + 4 + static_cast<size_t>(platform::integerValue(length));
      }
    }
    if (headerEnd != std::string::npos && request.size() >= wanted) return true;
    // The size cap and the stop check come before each blocking read.
    if (request.size() > kMaxRequest || !waitReadable(fd)) return false;
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    request.append(buffer, static_cast<size_t>(n));
  }
}

bool LoopbackPeer::sendReceived(int fd, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  // Received means acknowledged: nothing left in the send queue.
  while (true) {
    int queued = 0;
    // SIOCOUTQ counts bytes sent but not yet acknowledged. The loop waits in 1 ms polls until none
    // remain, and gives up when the client hangs up or the peer stops.
    if (::ioctl(fd, SIOCOUTQ, &queued) != 0 || queued == 0) return true;
    pollfd fds[2] = {{fd, POLLRDHUP, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(fds, 2, 1) > 0) return false;
  }
}

bool LoopbackPeer::hold(int fd, int clientPort, size_t ticket, bool never) {
  int wake[2];
  if (::pipe2(wake, O_CLOEXEC) != 0) std::abort();
  // A never-hold uses SIZE_MAX as its ticket, so release can never match it.
  Waiting waiting{clientPort, never ? SIZE_MAX : ticket, wake[1]};
  bool released;
  bool open;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    released = !never && released_ > ticket;
    open = !stopping_;
    // Checking the release count and registering the waiter happen under one lock, so a release
    // cannot slip between them.
    if (!released && open) {
      waiting_.push_back(&waiting);
      platform::PeerHolds::hold(clientPort);
    }
  }
  if (!released && open) {
    pollfd fds[3] = {{fd, POLLRDHUP, 0}, {wake[0], POLLIN, 0}, {wake_[0], POLLIN, 0}};
    while (::poll(fds, 3, -1) < 0) {
    }
    std::lock_guard<std::mutex> lock(mutex_);
    waiting_.erase(std::find(waiting_.begin(), waiting_.end(), &waiting));
    // A port still set means no release arrived, so the hold declared for it is withdrawn.
    if (waiting.clientPort) platform::PeerHolds::let(clientPort);  // not released: closed
    released = waiting.clientPort == 0;
    // The connection stays usable only if the peer is not stopping and the client has not hung up.
    open = !stopping_ && !(fds[0].revents & (POLLRDHUP | POLLHUP | POLLERR));
  }
  ::close(wake[0]);
  ::close(wake[1]);
  return released && open;
}

void LoopbackPeer::serve(int fd) {
  sockaddr_in client{};
  socklen_t length = sizeof client;
  ::getpeername(fd, reinterpret_cast<sockaddr*>(&client), &length);
  // The client's port identifies this connection to PeerHolds.
  int clientPort = ntohs(client.sin_port);
  bool again = true;
  while (again) {
    std::string request;
    if (!readRequest(fd, request)) break;
    Plan plan;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      requests_.push_back(request);
      if (plans_.empty()) {
        plan.pieces = {response(404, "")};
      } else {
        plan = std::move(plans_.front());
        plans_.pop_front();
      }
      // Wakes waitForRequests, which rechecks the request count.
      changed_.notify_all();
    }
    bool open = sendReceived(fd, plan.pieces[0]);
    // Piece i waits for ticket firstTicket + i - 1, so a plan with no later pieces never holds.
    for (size_t i = 1; open && i < plan.pieces.size(); ++i)
      open =
          hold(fd, clientPort, plan.firstTicket + i - 1, false) && sendReceived(fd, plan.pieces[i]);
    // A never-plan holds until closed, and the connection is then closed whatever the hold
    // returns.
    if (open && plan.never) hold(fd, clientPort, 0, true);
    again = open && plan.keepOpen;
  }
  ::shutdown(fd, SHUT_RDWR);
  ::close(fd);
}

}  // namespace tracker::test
