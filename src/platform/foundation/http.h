#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class RunLoop;

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// Seconds from the start of a transfer by which it has ended or fails, unless the request sets
// its own: a deadline for the whole request on the run loop's clock, however the peer trickles.
inline constexpr double kDefaultHttpTimeout = 60.0;
// Bytes of reply body past which a transfer fails as a transport failure: eight times the largest
// reply the client asks for.
inline constexpr size_t kDefaultHttpBodyCap = size_t{16} << 20;
// Redirects a client follows where it follows any (server discovery, web pages).
inline constexpr int kHttpRedirectLimit = 5;

struct HttpRequest {
  std::string url;             // http:// or https://
  std::string method = "GET";  // "GET" or "POST"
  HttpHeaders headers;         // sent in this order, after the transport's own
  std::string body;            // sent with POST, once: never again by the transport on its own
  double timeout = 0;          // seconds to the end of the reply; 0 means kDefaultHttpTimeout
  size_t bodyCap = 0;          // reply body bytes allowed; 0 means the transport's cap, never more
  int maxRedirects = 0;        // redirects followed, to http and https addresses only
};
// Method, URL, header names and body size; never header values or the body.
std::ostream& operator<<(std::ostream& out, const HttpRequest& request);

struct HttpResponse {
  int status = 0;
  HttpHeaders headers;  // as received, in order
  // The first header of that name, compared without regard to case.
  std::optional<std::string> header(std::string_view name) const;
};
std::ostream& operator<<(std::ostream& out, const HttpResponse& response);

// True when `url` parses as an absolute http or https URL: the addresses a transport opens.
bool isHttpUrl(const std::string& url);

// What a connection reports, always on its run loop's thread and never from inside the transport
// library. A connection holds its delegate until it has finished, failed or been cancelled.
// Sequence: (response, data*)*, then exactly one of finish or failure.
class HttpConnectionDelegate {
 public:
  virtual ~HttpConnectionDelegate() = default;
  // A final (non-1xx) response has arrived: status and headers. With redirects followed, each
  // response on the way is reported; the body is the last one's.
  virtual void httpDidReceiveResponse(const HttpResponse& response) {}
  // A piece of the reply body.
  virtual void httpDidReceiveData(std::string_view piece) {}
  virtual void httpDidFinish() {}
  // Transport failure: no connection, reset, time-out, body over the cap, a redirect too many or
  // to another scheme. `error` is for people.
  virtual void httpDidFail(const std::string& error) {}
};

class HttpConnection {
 public:
  virtual ~HttpConnection() = default;
  // Ends the transfer at once: no further callbacks, the delegate is released. Safe to call from
  // inside a callback and more than once.
  virtual void cancel() = 0;
};

// Runs HTTP transfers on a run loop without ever blocking it.
class HttpTransport {
 public:
  virtual ~HttpTransport() = default;

  // Starts `request` at once. A running connection keeps itself and its delegate alive until it
  // ends, so the caller may drop the returned handle. Returns null, with no callback, when no
  // connection can be made: a URL that is not http or https, an unknown method, or a header
  // holding a line break.
  virtual std::shared_ptr<HttpConnection> open(
      const HttpRequest& request, std::shared_ptr<HttpConnectionDelegate> delegate) = 0;

  // The reply-body cap of transfers opened from now on (default kDefaultHttpBodyCap).
  void setBodyCap(size_t bytes) { bodyCap_ = bytes; }
  size_t bodyCap() const { return bodyCap_; }

  // The process-wide transport: the libcurl one on RunLoop::main() until install() gives another.
  static HttpTransport& shared();
  static void install(std::shared_ptr<HttpTransport> transport);
  static std::shared_ptr<HttpTransport> installed();

 protected:
  size_t bodyCap_ = kDefaultHttpBodyCap;
};

// Loopback peers that act on the run loop's clock (a test's peer that answers when a timer of the
// loop lets it, or never) name each connection they hold on purpose by the client's local port,
// from any thread, once everything sent before the hold has been received. A transfer on a held
// connection does not keep virtual time still (see RunLoop); nothing else declares holds.
class PeerHolds {
 public:
  static void hold(int clientPort);
  static void let(int clientPort);
  static bool held(int clientPort);
  // Readable after each change, until drained: a transport polls it while it has transfers.
  static int changedFd();
  static void drain();
};

// The libcurl backend, serving its transfers from `loop`: each transfer is in flight on the loop
// (RunLoop::beginInFlight) from open to its end. Destroying it cancels what still runs.
std::shared_ptr<HttpTransport> makeCurlTransport(RunLoop& loop);

// Installs a transport for the scope and puts the previous one back (tests).
class ScopedHttpTransport {
 public:
  explicit ScopedHttpTransport(std::shared_ptr<HttpTransport> transport)
      : previous_(HttpTransport::installed()), transport_(std::move(transport)) {
    HttpTransport::install(transport_);
  }
  ~ScopedHttpTransport() { HttpTransport::install(previous_); }
  ScopedHttpTransport(const ScopedHttpTransport&) = delete;
  ScopedHttpTransport& operator=(const ScopedHttpTransport&) = delete;
  HttpTransport& operator*() { return *transport_; }
  HttpTransport* operator->() { return transport_.get(); }

 private:
  std::shared_ptr<HttpTransport> previous_;
  std::shared_ptr<HttpTransport> transport_;
};

}  // namespace platform
