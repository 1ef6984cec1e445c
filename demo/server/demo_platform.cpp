/*
 * Runs the demo platform as an embedded httplib server on 127.0.0.1. start() loads the deployment
 * and the fleet, then builds a Service with a clock and a serialized logger. It registers the
 * routes and the rejection, error and exception handlers, binds the port, and launches a thread
 * that runs listen_after_bind. It returns only once that thread is listening or has already
 * finished. The handlers capture the Service through a raw pointer and the logger by value.
 * stop(), also called by the destructor, stops the server and joins the thread before any member
 * is destroyed.
 */
#include "demo/server/demo_platform.h"

#include <httplib.h>
#include <sys/socket.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "demo/server/place_page.h"
#include "demo/server/soap.h"

namespace demo {

namespace {
constexpr const char* kEndpointPath = "/service.asmx";
}

DemoPlatform::DemoPlatform(DemoOptions options) : options_(std::move(options)) {}

DemoPlatform::~DemoPlatform() {
  stop();
}

// Reads port_, which stays 0 until start() has bound a port.
std::string DemoPlatform::host() const {
  return "127.0.0.1:" + std::to_string(port_);
}

std::string DemoPlatform::endpointUrl() const {
  return "http://" + host() + kEndpointPath;
}

bool DemoPlatform::start(int port) {
  // A failed bind resets server_, so start can be tried again after that. A load failure returns
  // before server_ exists, and on every failure error_ holds the reason.
  if (server_) {
    error_ = "demo platform: already started";
    return false;
  }
  if (port < 0 || port > 65535) {
    error_ = "demo platform: port " + std::to_string(port) + " is not 0 to 65535";
    return false;
  }
  // loadDeployment writes error_ itself on failure, and Fleet::load does the same.
  if (!loadDeployment(options_.configFile, deployment_, error_)) return false;
  fleet_ = Fleet::load(options_.fleetFile, error_);
  if (!fleet_) return false;
  // The sign-ins are copied here so that signIns() can answer without going back to the fleet.
  signIns_ = fleet_->signIns();

  WallClock clock = options_.clock;
  if (!clock)
    clock = [] {
      using namespace std::chrono;
      // Returns seconds since the epoch as a double that keeps the fraction of a second.
      return duration<double>(system_clock::now().time_since_epoch()).count();
    };
  // One line at a time, whichever thread writes it.
  auto mutex = std::make_shared<std::mutex>();
  LogLine sink = options_.log;
  // The logger captures the mutex through a shared_ptr. Every handler that copies this lambda
  // shares the one lock, and the lock outlives start().
  LogLine log = [mutex, sink](std::string_view line) {
    std::lock_guard lock(*mutex);
    if (sink) {
      sink(line);
    } else {
      std::fwrite(line.data(), 1, line.size(), stderr);
      std::fputc('\n', stderr);
      std::fflush(stderr);
    }
  };
  service_ = std::make_unique<Service>(fleet_, deployment_, clock, log);

  server_ = std::make_unique<httplib::Server>();
  httplib::Server& server = *server_;
  // A body over this size makes httplib answer 413. The error handler below logs that and gives it
  // a fault body.
  server.set_payload_max_length(options_.maxBodyBytes);
  // One request per connection: stop() never waits for a client's idle connection to time out.
  server.set_keep_alive_max_count(1);
  // An idle connection is kept for at most 2 seconds.
  server.set_keep_alive_timeout(2);

  // Captures `this` and reads port_ when a request arrives. port_ is set before the listening
  // thread starts, so any request sees the bound port.
  server.Get("/getapp.aspx", [this](const httplib::Request&, httplib::Response& res) {
    res.set_content(endpointUrl(), "text/plain; charset=utf-8");
  });

  server.Get("/place/search", [](const httplib::Request& req, httplib::Response& res) {
    PlacePage page = placeSearchPage(req.get_param_value("query"),
                                     req.get_param_value("location"),
                                     req.get_param_value("radius"));
    res.status = page.status;
    res.set_content(std::move(page.html), "text/html; charset=utf-8");
  });

  // A body sent in chunks has no "Content-Length" and no size known in advance: refused before
  // any of it is read.
  server.set_pre_routing_handler([log](const httplib::Request& req, httplib::Response& res) {
    // Any "Transfer-Encoding" header is refused, whatever its value. A request without one goes on
    // to normal routing.
    if (!req.has_header("Transfer-Encoding")) return httplib::Server::HandlerResponse::Unhandled;
    std::string reason = "\"Content-Length\" is missing (the body is sent in chunks)";
    log("demo platform: rejected request: " + reason);
    res.status = 500;
    // The connection is closed because the chunked body was never read.
    res.set_header("Connection", "close");
    res.set_content(faultEnvelope(reason), "text/xml; charset=utf-8");
    return httplib::Server::HandlerResponse::Handled;
  });

  // The destructor's stop() joins the server thread before service_ is destroyed, so this raw
  // pointer outlives every handler call.
  Service* service = service_.get();
  auto serve = [service](const httplib::Request& req, httplib::Response& res) {
    HttpRequest request;
    request.method = req.method;
    // All headers are copied into the service's own request type, including repeated names.
    for (const auto& [name, value] : req.headers) request.headers.emplace_back(name, value);
    request.body = req.body;
    HttpResponse response = service->handle(request);
    res.status = response.status;
    res.set_content(std::move(response.body), response.contentType.c_str());
  };
  // The endpoint is registered for six methods so that the Service, not httplib's default 404 or
  // 405, decides how to answer each of them.
  server.Post(kEndpointPath, serve);
  server.Get(kEndpointPath, serve);
  server.Put(kEndpointPath, serve);
  server.Delete(kEndpointPath, serve);
  server.Patch(kEndpointPath, serve);
  server.Options(kEndpointPath, serve);

  size_t maxBody = options_.maxBodyBytes;
  server.set_error_handler(httplib::Server::HandlerWithResponse(
      [log, maxBody](const httplib::Request& req, httplib::Response& res) {
        // The service's own faults carry their body already.
        if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        if (res.status == 413)
          log("demo platform: rejected request: the body is over " + std::to_string(maxBody) +
              " bytes");
        else if (res.status == 400)
          log("demo platform: rejected request: not a well-formed HTTP request");
        // Any error on the endpoint, or a 413 on any path, gets a fault envelope such as "HTTP
        // 413". Other paths keep httplib's default error answer.
        if (req.path == kEndpointPath || res.status == 413) {
          res.set_content(faultEnvelope("HTTP " + std::to_string(res.status)),
                          "text/xml; charset=utf-8");
          return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
      }));
  server.set_exception_handler(
      [log](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        log("demo platform: internal error while answering a request");
        res.status = 500;
        res.set_content(faultEnvelope("internal error", false), "text/xml; charset=utf-8");
      });

  // Address reuse only (a restart need not wait for old connections to time out), never port
  // reuse: a second platform on a port in use must fail to start, not share its connections.
  server.set_socket_options([](socket_t socket) {
    int yes = 1;
    ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  // With port 0, the system picks a free port, and bind_to_any_port returns it, or a value of 0 or
  // less when binding fails.
  if (port == 0) {
    port_ = server.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) {
      error_ = "demo platform: cannot bind a port on 127.0.0.1";
      server_.reset();
      return false;
    }
  } else {
    // errno is cleared first so that a stale value is not reported. When bind leaves errno at 0,
    // the message has no detail appended.
    errno = 0;
    if (!server.bind_to_port("127.0.0.1", port)) {
      int why = errno;
      error_ = "demo platform: cannot listen on 127.0.0.1:" + std::to_string(port) +
               (why == EADDRINUSE ? ": the port is in use"
                : why != 0        ? std::string(": ") + std::strerror(why)
                                  : std::string());
      server_.reset();
      return false;
    }
    port_ = port;
  }
  auto finished = std::make_shared<std::atomic<bool>>(false);
  // The thread holds the server by reference, and the server lives in server_ until after the join
  // in stop(). The `finished` flag is shared through a shared_ptr so it stays alive for the
  // thread.
  thread_ = std::thread([&server, finished] {
    // listen_after_bind blocks until stop() is called or listening fails.
    server.listen_after_bind();
    finished->store(true);
  });
  // stop() only reaches a server that has begun to listen: wait for that here.
  while (!server.is_running() && !finished->load())
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

void DemoPlatform::stop() {
  // server_->stop() makes listen_after_bind return, and the join below then waits for the thread
  // to exit. Before start, both steps do nothing.
  if (server_) server_->stop();
  if (thread_.joinable()) thread_.join();
}

}  // namespace demo
