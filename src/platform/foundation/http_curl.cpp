/*
 * Implements HttpTransport on libcurl's multi-socket interface and drives it from a RunLoop as an
 * IoSource. open() checks the request, binds an easy handle to a CurlConnection, and records the
 * connection in running_ together with an in-flight mark and a deadline timer on the loop's clock.
 * libcurl reports its sockets and timer through onSocket and onTimer; collect() turns these into
 * pollfds and a poll timeout, and dispatch() passes ready sockets back to libcurl. onHeader and
 * onData only queue events, because they run inside libcurl. afterCurl() then delivers the queued
 * events and ends finished transfers, so a delegate may cancel or open transfers without
 * re-entering libcurl. end() reports finish or failure once, after detach() has unhooked the
 * connection.
 */
#include <curl/curl.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <map>

#include "platform/foundation/http.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/text_values.h"

namespace platform {

namespace {

// libcurl's own timer runs in real time on the steady clock, unlike request deadlines, which use
// loop_.now().
double realNow() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool hasLineBreak(std::string_view text) {
  // The explicit length of 3 includes the NUL, which a plain literal would end before.
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  // Carriage returns and newlines are stripped only at the end, because header lines arrive with
  // their line terminator still attached.
  while (!text.empty() &&
         (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
    text.remove_suffix(1);
  return text;
}

}  // namespace

bool isHttpUrl(const std::string& url) {
  // libcurl reads c_str(), which would stop at an embedded NUL, so only a prefix of the URL would
  // be checked.
  if (url.find('\0') != std::string::npos) return false;
  CURLU* handle = curl_url();
  if (!handle) return false;
  bool ok = false;
  if (curl_url_set(handle, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
    char* scheme = nullptr;
    if (curl_url_get(handle, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK && scheme) {
      std::string_view s(scheme);
      ok = s == "http" || s == "https";
      curl_free(scheme);
    }
  }
  curl_url_cleanup(handle);
  return ok;
}

namespace {

// Loopback never goes through a proxy; other hosts follow the environment as usual.
std::string noProxyList() {
  std::string list = "localhost,127.0.0.1,::1";
  // The first variable that is set and non-empty wins, the lowercase one first.
  for (const char* name : {"no_proxy", "NO_PROXY"}) {
    if (const char* value = std::getenv(name); value && *value) {
      list += ",";
      list += value;
      break;
    }
  }
  return list;
}

class CurlTransport;

class CurlConnection final : public HttpConnection,
                             public std::enable_shared_from_this<CurlConnection> {
 public:
  ~CurlConnection() override;
  void cancel() override;

  // Either a response or a run of body bytes. Consecutive pieces of body merge into one data
  // event.
  struct Event {
    bool isResponse = false;
    HttpResponse response;
    std::string data;
  };

  // Non-null only while the connection is attached. detach() clears it, and callers compare it
  // with `this` to see whether the connection has already ended or been cancelled.
  CurlTransport* transport = nullptr;
  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
  // Kept here because CURLOPT_POSTFIELDS points at the bytes without copying them, so they must
  // outlive the transfer.
  std::string body;
  std::shared_ptr<HttpConnectionDelegate> delegate;
  // Gathered inside libcurl's callbacks, delivered once it has returned.
  std::deque<Event> pending;
  HttpResponse incoming;  // the response whose header lines are arriving
  // True from a status line to the blank line that ends its headers. Header lines arriving outside
  // that span are ignored.
  bool headerOpen = false;
  size_t received = 0;
  size_t cap = kDefaultHttpBodyCap;
  bool overCap = false;
  double timeout = kDefaultHttpTimeout;
  std::shared_ptr<Timer> deadline;
  std::shared_ptr<InFlight> inFlight;
  // libcurl writes a detailed message here. It starts zeroed so afterCurl() can tell whether
  // anything was written.
  char errorBuffer[CURL_ERROR_SIZE] = {};
};

class CurlTransport final : public HttpTransport, public IoSource {
 public:
  explicit CurlTransport(RunLoop& loop);
  ~CurlTransport() override;

  std::shared_ptr<HttpConnection> open(const HttpRequest& request,
                                       std::shared_ptr<HttpConnectionDelegate> delegate) override;

  void collect(std::vector<pollfd>& fds, int& timeoutMs) override;
  void dispatch(const std::vector<pollfd>& fds) override;

  // Takes the connection off libcurl and out of the running set; no callback.
  void detach(CurlConnection& connection);
  double now() const { return loop_.now(); }

 private:
  static int onSocket(CURL*, curl_socket_t socket, int what, void* self, void*);
  static int onTimer(CURLM*, long timeoutMs, void* self);
  static size_t onHeader(char* data, size_t size, size_t count, void* connection);
  static size_t onData(char* data, size_t size, size_t count, void* connection);

  // True while a loopback peer holds the transfer's connection on purpose.
  static bool heldByPeer(const std::weak_ptr<CurlConnection>& connection);
  void afterCurl();
  void deliverPending(CurlConnection& connection);
  void end(const std::shared_ptr<CurlConnection>& connection, const std::string* error);

  RunLoop& loop_;
  CURLM* multi_ = nullptr;
  // Maps each socket to the CURL_POLL_* mask libcurl last reported for it.
  std::map<curl_socket_t, int> sockets_;
  double curlDeadline_ = -1;  // real time at which libcurl wants its timeout action; <0 none
  // Owning references keep each connection alive while it runs. The key is the easy handle, which
  // is also what CURLMsg reports.
  std::map<CURL*, std::shared_ptr<CurlConnection>> running_;
};

CurlConnection::~CurlConnection() {
  if (transport) transport->detach(*this);
}

void CurlConnection::cancel() {
  // detach() may erase the last owner from running_, and this reference keeps the object alive
  // until cancel() returns.
  auto keep = weak_from_this().lock();  // the transport may hold the last reference
  if (transport) transport->detach(*this);
  pending.clear();
  // With both the queue and the delegate cleared, deliverPending has nothing left to hand over.
  delegate.reset();
}

CurlTransport::CurlTransport(RunLoop& loop) : loop_(loop) {
  multi_ = curl_multi_init();
  curl_multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, &CurlTransport::onSocket);
  curl_multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
  curl_multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, &CurlTransport::onTimer);
  curl_multi_setopt(multi_, CURLMOPT_TIMERDATA, this);
  loop_.addSource(this);
}

CurlTransport::~CurlTransport() {
  loop_.removeSource(this);
  // Iterates over a copy, because each cancel() erases its connection from running_.
  auto running = running_;
  for (auto& [easy, connection] : running) connection->cancel();
  curl_multi_cleanup(multi_);
}

int CurlTransport::onSocket(CURL*, curl_socket_t socket, int what, void* self, void*) {
  auto* transport = static_cast<CurlTransport*>(self);
  // Any mask other than REMOVE (in, out or both) replaces the mask stored for the socket.
  if (what == CURL_POLL_REMOVE)
    transport->sockets_.erase(socket);
  else
    transport->sockets_[socket] = what;
  return 0;
}

int CurlTransport::onTimer(CURLM*, long timeoutMs, void* self) {
  auto* transport = static_cast<CurlTransport*>(self);
  // -1 means libcurl has no timer. A request of 250 ms becomes a deadline 0.25 s from now, and a
  // request of 0 means act at the next dispatch.
  transport->curlDeadline_ = timeoutMs < 0 ? -1 : realNow() + timeoutMs / 1000.0;
  return 0;
}

size_t CurlTransport::onHeader(char* data, size_t size, size_t count, void* userp) {
  auto* c = static_cast<CurlConnection*>(userp);
  size_t n = size * count;
  std::string_view line(data, n);
  // The status is read from the text after the first space. A line with no space gives status 0.
  if (line.substr(0, 5) == "HTTP/") {
    // A status line opens a new response (after 1xx interim ones).
    c->incoming = HttpResponse();
    size_t blank = line.find(' ');
    c->incoming.status = blank == std::string_view::npos ? 0 : intValue(line.substr(blank + 1));
    c->headerOpen = true;
  } else if (trim(line).empty()) {
    // Interim 1xx responses such as 100 Continue produce no event. An unparsed status of 0 still
    // does.
    if (c->headerOpen && (c->incoming.status < 100 || c->incoming.status >= 200)) {
      CurlConnection::Event event;
      event.isResponse = true;
      event.response = c->incoming;
      c->pending.push_back(std::move(event));
    }
    c->headerOpen = false;
  } else if (c->headerOpen) {
    size_t colon = line.find(':');
    if (colon != std::string_view::npos)
      c->incoming.headers.emplace_back(std::string(trim(line.substr(0, colon))),
                                       std::string(trim(line.substr(colon + 1))));
  }
  // Returning anything other than n would make libcurl abort the transfer.
  return n;
}

size_t CurlTransport::onData(char* data, size_t size, size_t count, void* userp) {
  auto* c = static_cast<CurlConnection*>(userp);
  size_t n = size * count;
  // The room left is cap minus received, clamped so it cannot wrap. With a cap of 100 and 90 bytes
  // received, a 20-byte piece exceeds the room of 10 and fails the transfer.
  if (n > c->cap - std::min(c->cap, c->received)) {
    c->overCap = true;
    return 0;  // libcurl ends the transfer with a write error
  }
  c->received += n;
  // A response event starts a new data event, so bodies stay in order behind their responses.
  if (c->pending.empty() || c->pending.back().isResponse) c->pending.emplace_back();
  c->pending.back().data.append(data, n);
  return n;
}

std::shared_ptr<HttpConnection> CurlTransport::open(
    const HttpRequest& request, std::shared_ptr<HttpConnectionDelegate> delegate) {
  // Initialised once, on the first open. If initialisation fails, every open returns null.
  static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  if (!initialised || !multi_) return nullptr;
  bool post = request.method == "POST";
  if (!post && request.method != "GET") return nullptr;
  if (!isHttpUrl(request.url)) return nullptr;
  // Names with a colon, and names or values holding CR, LF or NUL, are refused so that no header
  // can add a line of its own.
  for (const auto& [name, value] : request.headers)
    if (name.empty() || name.find(':') != std::string::npos || hasLineBreak(name) ||
        hasLineBreak(value))
      return nullptr;

  auto c = std::make_shared<CurlConnection>();
  c->easy = curl_easy_init();
  if (!c->easy) return nullptr;
  c->delegate = std::move(delegate);
  // A request cap of 1 MiB gives 1 MiB, one of 32 MiB is cut to the transport's 16 MiB, and 0
  // gives 16 MiB.
  c->cap = request.bodyCap > 0 ? std::min(request.bodyCap, bodyCap_) : bodyCap_;
  c->timeout = request.timeout > 0 ? request.timeout : kDefaultHttpTimeout;
  c->body = request.body;
  for (const auto& [name, value] : request.headers) {
    // In libcurl, "Name;" sends a header with an empty value, whereas "Name:" would remove that
    // header.
    std::string line = value.empty() ? name + ";" : name + ": " + value;
    c->headerList = curl_slist_append(c->headerList, line.c_str());
  }
  // No "Expect: 100-continue" round trip before a larger body.
  c->headerList = curl_slist_append(c->headerList, "Expect:");

  static const std::string noProxy = noProxyList();
  CURL* e = c->easy;
  curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  // Keeps libcurl from using signals, such as for name-resolution time-outs, in a threaded
  // process.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_NOPROXY, noProxy.c_str());
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, c->errorBuffer);
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, c->headerList);
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &CurlTransport::onHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, c.get());
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &CurlTransport::onData);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, c.get());
  curl_easy_setopt(e, CURLOPT_PRIVATE, c.get());
  if (request.maxRedirects > 0) {
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(request.maxRedirects));
    // Limits redirects to http and https, so a redirect to another scheme fails the transfer.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  }
  if (post) {
    // A POST is not idempotent and is never sent twice. libcurl sends a request again on a new
    // connection when a reused one dies before any reply; a POST therefore never goes on a
    // connection used before, where that could happen.
    curl_easy_setopt(e, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    // The size is set explicitly so a body containing NUL bytes is sent in full.
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(c->body.size()));
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, c->body.data());
  } else {
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  }
  if (curl_multi_add_handle(multi_, e) != CURLM_OK) {
    c->delegate.reset();
    return nullptr;  // the destructor cleans the handle up
  }
  // Set only after libcurl has accepted the handle.
  c->transport = this;
  running_[e] = c;
  std::weak_ptr<CurlConnection> weak = c;
  // The predicate holds only a weak reference, so the loop's in-flight record never keeps the
  // connection alive.
  c->inFlight = loop_.beginInFlight(c->timeout, [weak] { return heldByPeer(weak); });
  // A deadline for the whole transfer, on the loop's clock.
  c->deadline = loop_.after(c->timeout, [this, weak] {
    // Returns early if the connection has been released, ended or cancelled.
    auto connection = weak.lock();
    if (!connection || connection->transport != this) return;
    // Bytes that have already arrived reach the delegate before the failure. The check is repeated
    // because a delegate callback may cancel.
    deliverPending(*connection);
    if (connection->transport != this) return;
    std::string error = format("timed out after %g s", connection->timeout);
    end(connection, &error);
  });
  return c;
}

bool CurlTransport::heldByPeer(const std::weak_ptr<CurlConnection>& connection) {
  auto c = connection.lock();
  if (!c || !c->easy) return false;
  long port = 0;
  // Before a socket is connected there is no local port, so such a transfer is never held.
  if (curl_easy_getinfo(c->easy, CURLINFO_LOCAL_PORT, &port) != CURLE_OK || port <= 0) return false;
  return PeerHolds::held(static_cast<int>(port));
}

void CurlTransport::detach(CurlConnection& c) {
  // Invalidated so a deadline that has already been queued does nothing.
  if (c.deadline) c.deadline->invalidate();
  c.deadline.reset();
  if (c.inFlight) c.inFlight->end();
  c.inFlight.reset();
  std::shared_ptr<CurlConnection> keep;  // released only after the last use of `c`
  if (c.easy) {
    // The handle is taken off the multi handle before it is cleaned up.
    curl_multi_remove_handle(multi_, c.easy);
    curl_easy_cleanup(c.easy);
    // Only the pointer value is used as a key here, after the handle is freed.
    if (auto it = running_.find(c.easy); it != running_.end()) {
      keep = std::move(it->second);
      running_.erase(it);
    }
    c.easy = nullptr;
  }
  c.transport = nullptr;
  // Freed only after the handle is gone, since libcurl reads the list during the transfer.
  curl_slist_free_all(c.headerList);
  c.headerList = nullptr;
}

void CurlTransport::collect(std::vector<pollfd>& fds, int& timeoutMs) {
  for (const auto& [socket, what] : sockets_) {
    short events = 0;
    if (what & CURL_POLL_IN) events |= POLLIN;
    if (what & CURL_POLL_OUT) events |= POLLOUT;
    fds.push_back(pollfd{socket, events, 0});
  }
  // A peer's hold ends the loop's wait for a transfer at once.
  if (!running_.empty()) fds.push_back(pollfd{PeerHolds::changedFd(), POLLIN, 0});
  if (curlDeadline_ >= 0) {
    // Rounds up so poll never wakes a fraction early and spins: 0.4 ms becomes 1 ms. The loop's
    // own timeout is kept if it is shorter, and -1 means no limit.
    int ms = static_cast<int>(std::ceil(std::max(0.0, curlDeadline_ - realNow()) * 1000.0));
    if (timeoutMs < 0 || ms < timeoutMs) timeoutMs = ms;
  }
}

void CurlTransport::dispatch(const std::vector<pollfd>& fds) {
  int running = 0;
  for (const auto& p : fds) {
    if (!p.revents) continue;
    if (p.fd == PeerHolds::changedFd()) {
      // Only empties the counter. Waking the loop was the whole purpose, so libcurl gets no action
      // for this descriptor.
      PeerHolds::drain();
      continue;
    }
    int flags = 0;
    // A hang-up counts as readable, so libcurl reads the end of stream.
    if (p.revents & (POLLIN | POLLHUP)) flags |= CURL_CSELECT_IN;
    if (p.revents & POLLOUT) flags |= CURL_CSELECT_OUT;
    if (p.revents & (POLLERR | POLLNVAL)) flags |= CURL_CSELECT_ERR;
    curl_multi_socket_action(multi_, p.fd, flags, &running);
  }
  if (curlDeadline_ >= 0 && realNow() >= curlDeadline_) {
    // Cleared before the call, because the timeout action may make onTimer set a new deadline.
    curlDeadline_ = -1;
    curl_multi_socket_action(multi_, CURL_SOCKET_TIMEOUT, 0, &running);
  }
  afterCurl();
}

void CurlTransport::afterCurl() {
  std::vector<std::pair<std::shared_ptr<CurlConnection>, CURLcode>> done;
  int left = 0;
  // Every done message is read before any delegate runs, since callbacks can change running_.
  while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    auto it = running_.find(message->easy_handle);
    if (it != running_.end()) done.emplace_back(it->second, message->data.result);
  }
  std::vector<std::shared_ptr<CurlConnection>> snapshot;
  snapshot.reserve(running_.size());
  // Iterates over a snapshot, because delegates may cancel connections during delivery. Transfers
  // that are still running get their queued events too.
  for (auto& [easy, connection] : running_) snapshot.push_back(connection);
  for (auto& connection : snapshot) deliverPending(*connection);
  for (auto& [connection, code] : done) {
    if (connection->transport != this) continue;  // cancelled meanwhile
    if (code == CURLE_OK) {
      end(connection, nullptr);
    } else {
      // A body over the cap fails as a write error from onData and is reported by the cap. Any
      // other failure gets libcurl's text plus the detail from the error buffer.
      std::string error = connection->overCap
                              ? format("reply body larger than %zu bytes", connection->cap)
                              : std::string(curl_easy_strerror(code));
      if (!connection->overCap && connection->errorBuffer[0]) {
        error += ": ";
        error += connection->errorBuffer;
      }
      end(connection, &error);
    }
  }
}

void CurlTransport::deliverPending(CurlConnection& c) {
  // Stops once the delegate is gone, which a cancel from an earlier callback brings about.
  while (!c.pending.empty() && c.delegate) {
    auto event = std::move(c.pending.front());
    c.pending.pop_front();
    auto delegate = c.delegate;  // kept alive through the call even if it cancels
    if (event.isResponse)
      delegate->httpDidReceiveResponse(event.response);
    else
      delegate->httpDidReceiveData(event.data);
  }
}

void CurlTransport::end(const std::shared_ptr<CurlConnection>& connection,
                        const std::string* error) {
  // Detached first, so a callback that cancels or checks transport sees the connection already
  // ended. Anything still queued is dropped.
  detach(*connection);
  connection->pending.clear();
  auto delegate = std::move(connection->delegate);
  connection->delegate.reset();
  // A connection that was already ended or cancelled has no delegate, so a second end() reports
  // nothing.
  if (!delegate) return;
  if (error)
    delegate->httpDidFail(*error);
  else
    delegate->httpDidFinish();
}

}  // namespace

std::shared_ptr<HttpTransport> makeCurlTransport(RunLoop& loop) {
  return std::make_shared<CurlTransport>(loop);
}

}  // namespace platform
