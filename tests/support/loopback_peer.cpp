#include "support/loopback_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "platform/foundation/text_values.h"

namespace tracker::test {

namespace {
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
  address.sin_port = 0;
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 64) != 0)
    std::abort();
  socklen_t length = sizeof address;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  acceptor_ = std::thread([this] { acceptLoop(); });
}

LoopbackPeer::~LoopbackPeer() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  char byte = 1;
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
  plans_.push_back(Plan{Kind::Now, std::move(raw), 0});
}

void LoopbackPeer::answerWhenReleased(std::string raw) {
  std::lock_guard<std::mutex> lock(mutex_);
  plans_.push_back(Plan{Kind::Held, std::move(raw), holdsPlanned_++});
}

void LoopbackPeer::answerNever() {
  std::lock_guard<std::mutex> lock(mutex_);
  plans_.push_back(Plan{Kind::Never, "", 0});
}

void LoopbackPeer::release() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++released_;
  }
  changed_.notify_all();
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
  std::string out = "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Status") +
                    "\r\nContent-Type: " + std::string(contentType) +
                    "\r\nContent-Length: " + std::to_string(body.size()) +
                    "\r\nConnection: close\r\n\r\n";
  out += body;
  return out;
}

std::string LoopbackPeer::bodyOf(const std::string& rawRequest) {
  size_t end = rawRequest.find("\r\n\r\n");
  return end == std::string::npos ? std::string() : rawRequest.substr(end + 4);
}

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
    if (request.size() > kMaxRequest || !waitReadable(fd)) return false;
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    request.append(buffer, static_cast<size_t>(n));
  }
}

void LoopbackPeer::serve(int fd) {
  std::string request;
  if (readRequest(fd, request)) {
    Plan plan;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      requests_.push_back(request);
      if (plans_.empty()) {
        plan.raw = response(404, "");
      } else {
        plan = std::move(plans_.front());
        plans_.pop_front();
      }
      changed_.notify_all();
      if (plan.kind == Kind::Held)
        changed_.wait(lock, [&] { return stopping_ || released_ > plan.holdIndex; });
      else if (plan.kind == Kind::Never)
        changed_.wait(lock, [&] { return stopping_; });
      if (stopping_) plan.raw.clear();
    }
    size_t sent = 0;
    while (sent < plan.raw.size()) {
      ssize_t n = ::send(fd, plan.raw.data() + sent, plan.raw.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<size_t>(n);
    }
  }
  ::shutdown(fd, SHUT_RDWR);
  ::close(fd);
}

}  // namespace tracker::test
