/*
 * Helpers that send requests to the demo platform the way the client does and read its replies.
 * clientEnvelope writes the SOAP 1.1 envelope. call posts that envelope through httplib, and
 * rawExchange pushes arbitrary bytes through a loopback socket. Both fill a Reply whose result is
 * the unescaped text found by resultOf. DemoTest::SetUp writes a deployment file into a fresh
 * temporary directory and starts a DemoPlatform with a clock read from now_ and a log sink stored
 * under logMutex_. TearDown destroys the platform before it deletes that directory.
 */
#include "demo/support.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <random>

#include "support/service_replies.h"

namespace demo::testing {

// Parameters are written in the given order and only their values are escaped; element names, the
// namespace and the key go in as given, and Key always follows the last parameter.
std::string clientEnvelope(const std::string& action, const Params& params, const std::string& ns,
                           const std::string& key) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<soap:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
      "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>\n";
  out += "<" + action + " xmlns=\"" + ns + "\">";
  for (const auto& [k, v] : params)
    out += "<" + k + ">" + tracker::test::escapeXml(v) + "</" + k + ">";
  out += "<Key>" + key + "</Key>";
  out += "</" + action + "></soap:Body>\n</soap:Envelope>\n";
  return out;
}

namespace {
// Decodes only the five named XML entities and "&#13;". Any other reference records a non-fatal
// test failure and is dropped from the output.
std::string unescape(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      out += text[i];
      continue;
    }
    size_t end = text.find(';', i);
    std::string_view ref = text.substr(i, end - i + 1);
    if (ref == "&amp;")
      out += '&';
    else if (ref == "&lt;")
      out += '<';
    else if (ref == "&gt;")
      out += '>';
    else if (ref == "&quot;")
      out += '"';
    else if (ref == "&apos;")
      out += '\'';
    else if (ref == "&#13;")
      out += '\r';
    else
      ADD_FAILURE() << "unexpected reference " << ref;
    // Jumping to the ';' lets the loop's ++i resume just past the reference.
    i = end;
  }
  return out;
}

// The text of the first element whose name ends in "Result".
std::string resultOf(const std::string& body) {
  // The first "Result>" is the end of the opening tag, and the text runs to the next "</". For
  // example, "<LoginByIphoneResult>a&amp;b</LoginByIphoneResult>" gives "a&b". A result holding
  // child elements would be cut at the first child's closing tag.
  size_t open = body.find("Result>");
  if (open == std::string::npos) return "";
  // 7 is the length of "Result>".
  size_t start = open + 7;
  size_t close = body.find("</", start);
  if (close == std::string::npos) return "";
  return unescape(std::string_view(body).substr(start, close - start));
}
}  // namespace

nlohmann::json Reply::json() const {
  // With exceptions off, text that is not JSON yields a discarded value instead of throwing.
  return nlohmann::json::parse(result, nullptr, false);
}

Reply rawExchange(int port, const std::string& bytes) {
  Reply reply;
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // A socket or connect failure leaves status 0, the same as an unreadable answer.
  if (fd < 0) return reply;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return reply;
  }
  size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL keeps a server that closes early, for example on an oversized body, from
    // raising SIGPIPE in the test. On a send error the loop stops, but the answer is still read.
    ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<size_t>(n);
  }
  std::string in;
  char buf[65536];
  // This reads until the peer closes, so it returns only if the request asked for "Connection:
  // close".
  for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) in.append(buf, static_cast<size_t>(n));
  ::close(fd);
  if (in.rfind("HTTP/1.1 ", 0) != 0) return reply;
  // Only an "HTTP/1.1 " status line is read, and the three digits at offset 9 are the status.
  reply.status = std::stoi(in.substr(9, 3));
  size_t head = in.find("\r\n\r\n");
  if (head != std::string::npos) reply.body = in.substr(head + 4);
  reply.result = resultOf(reply.body);
  return reply;
}

void DemoTest::SetUp() {
  std::random_device rd;
  // The random suffix gives each test its own directory.
  dir_ = std::filesystem::temp_directory_path() / ("demo-test-" + std::to_string(rd()));
  std::filesystem::create_directories(dir_);
  // The platform checks every request against the namespace and key in this file, so kNamespace
  // and kKey must match what clientEnvelope writes.
  std::ofstream(dir_ / "deployment.json")
      << R"({"appName":"Tracker","serviceNamespace":")" << kNamespace << R"(","requestKey":")"
      << kKey << R"(","mapKitKey":"abcdefghijklmnopqrstuvwx","smsModePassword":"123456"})";
  DemoOptions options;
  options.configFile = dir_ / "deployment.json";
  // The platform reads time through now_, so advance() moves the platform's clock too.
  options.clock = [this] { return now_.load(); };
  // The sink can be called from server threads, hence the lock around log_.
  options.log = [this](std::string_view line) {
    std::lock_guard lock(logMutex_);
    log_.emplace_back(line);
  };
  platform_ = std::make_unique<DemoPlatform>(options);
  // Port 0 lets the platform pick a free port. A failed start aborts SetUp.
  ASSERT_TRUE(platform_->start(0)) << platform_->error();
}

void DemoTest::TearDown() {
  // The platform is stopped before its configuration directory is removed.
  platform_.reset();
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing.
  std::filesystem::remove_all(dir_, ec);
}

Reply DemoTest::call(const std::string& action, const Params& params) {
  httplib::Client client("127.0.0.1", platform_->port());
  httplib::Headers headers{{"SOAPAction", std::string(kNamespace) + action}};
  auto res = client.Post("/service.asmx", headers, clientEnvelope(action, params),
                         "text/xml; charset=utf-8");
  Reply reply;
  // Without a response, status stays 0 and body and result stay empty.
  if (!res) return reply;
  reply.status = res->status;
  reply.body = res->body;
  reply.result = resultOf(res->body);
  return reply;
}

// Both checks are non-fatal, so the caller still receives the value, possibly discarded.
nlohmann::json DemoTest::json(const std::string& action, const Params& params) {
  Reply r = call(action, params);
  EXPECT_EQ(r.status, 200) << action << ": " << r.body;
  auto j = r.json();
  EXPECT_FALSE(j.is_discarded()) << action << " answered " << r.result;
  return j;
}

std::vector<std::string> DemoTest::logLines() {
  std::lock_guard lock(logMutex_);
  // This returns a copy taken under the lock, so callers iterate without holding it.
  return log_;
}

bool DemoTest::logged(const std::string& fragment) {
  for (const auto& l : logLines())
    if (l.find(fragment) != std::string::npos) return true;
  return false;
}

}  // namespace demo::testing
