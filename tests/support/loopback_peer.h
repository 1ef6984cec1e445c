#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace tracker::test {

// A raw HTTP/1.1 peer on 127.0.0.1 with a free port, served by threads of its own, for tests
// that need real sockets. Every request is read whole (headers and a Content-Length body) and
// recorded byte for byte, then answered by the next planned reply in the order the requests
// arrive; the connection is then closed, unless the plan keeps it open for the next request.
// Without a plan a request gets a 404.
//
// A reply held until release() (or for ever) is a hold declared to platform::PeerHolds once what
// was sent before it has been received, so virtual time moves on while the peer waits for the
// loop's timer that lets it go; the hold ends when the client closes the connection.
class LoopbackPeer {
 public:
  LoopbackPeer();
  ~LoopbackPeer();
  LoopbackPeer(const LoopbackPeer&) = delete;
  LoopbackPeer& operator=(const LoopbackPeer&) = delete;

  int port() const { return port_; }
  // "http://127.0.0.1:PORT" followed by `path`.
  std::string url(std::string_view path = "/service") const;

  // The next request is answered with these raw bytes at once ("" closes without a reply).
  void answer(std::string raw);
  // The next request is answered with these raw bytes at once, and its connection then waits
  // for another request (a reply meant to be kept alive says so in its own headers).
  void answerKeepingOpen(std::string raw);
  // The next request is answered with these raw bytes once release() lets it go.
  void answerWhenReleased(std::string raw);
  // The next request gets the first piece at once and each later piece after one release().
  void answerInPieces(std::vector<std::string> pieces);
  // The next request gets no reply; its connection stays open until the client or the peer
  // closes it.
  void answerNever();
  // Lets the oldest held piece go, in the order the replies were planned. Safe from any thread
  // (a run-loop timer, typically).
  void release();

  // The raw requests received so far, in order of arrival.
  std::vector<std::string> requests() const;
  // Waits (real time, bounded) until `count` requests have arrived; false when they did not.
  bool waitForRequests(size_t count, int timeoutMs = 5000) const;

  // A complete response: status line, Content-Type, Content-Length, "Connection: close", body.
  static std::string response(int status, std::string_view body,
                              std::string_view contentType = "text/xml; charset=utf-8");

  // A "302 Found" to `location`, with the body "moved".
  static std::string redirect(std::string_view location);

  // The body of a raw request (after the blank line), and one header's value ("" when absent).
  static std::string bodyOf(const std::string& rawRequest);
  static std::string headerOf(const std::string& rawRequest, std::string_view name);

 private:
  struct Plan {
    std::vector<std::string> pieces;  // the first at once, each later one after a release
    size_t firstTicket = 0;           // the release that lets the second piece go
    bool never = false;               // holds after the first piece until the client closes
    bool keepOpen = false;            // serves the connection's next request after this one
  };
  // A connection waiting for a release, woken through its own pipe.
  struct Waiting {
    int clientPort = 0;
    size_t ticket = 0;
    int wake = -1;
  };
  void acceptLoop();
  void serve(int fd);
  bool readRequest(int fd, std::string& request);
  bool waitReadable(int fd);
  // Sends `bytes` and waits until the client has received them; false when it is gone.
  bool sendReceived(int fd, const std::string& bytes);
  // Holds until ticket `ticket` is released (never: until the client or the peer ends it); false
  // when the client has closed or the peer stops.
  bool hold(int fd, int clientPort, size_t ticket, bool never);

  int listener_ = -1;
  int wake_[2] = {-1, -1};
  int port_ = 0;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::deque<Plan> plans_;
  std::vector<std::string> requests_;
  std::vector<Waiting*> waiting_;
  size_t ticketsPlanned_ = 0;
  size_t released_ = 0;
  bool stopping_ = false;
  std::thread acceptor_;
  std::vector<std::thread> handlers_;
};

}  // namespace tracker::test
