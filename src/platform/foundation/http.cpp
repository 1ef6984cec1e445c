#include "platform/foundation/http.h"

#include <strings.h>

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

std::optional<std::string> HttpResponse::header(std::string_view name) const {
  for (const auto& [key, value] : headers)
    if (key.size() == name.size() && strncasecmp(key.data(), name.data(), name.size()) == 0)
      return value;
  return std::nullopt;
}

std::ostream& operator<<(std::ostream& out, const HttpResponse& response) {
  return out << "HTTP " << response.status << " (" << response.headers.size() << " headers)";
}

HttpTransport& HttpTransport::shared() {
  auto& transport = slot();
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
