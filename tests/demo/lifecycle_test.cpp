/*
 * Checks how the platform starts and stops: it answers one request per connection, start() fails
 * with a readable reason for a bad configuration file or a busy port, and it reports its sign-ins
 * in a fixed order. The first test talks to the fixture's platform_ over a raw socket. The other
 * tests build a second DemoPlatform from their own DemoOptions while platform_ keeps running.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>

#include "demo/support.h"

namespace demo::testing {
namespace {

using DemoLifecycle = DemoTest;

// A client that keeps its connection open must not hold up stop(): the platform answers one
// request per connection and closes it.
TEST_F(DemoLifecycle, ClosesEachConnectionAfterOneRequest) {
  // The request below carries no "Connection: close" header, so the read loop ends only because
  // the server closes the socket after its one answer; if the server kept the connection open, the
  // loop would block here.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(platform_->port()));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  std::string get = "GET /getapp.aspx HTTP/1.1\r\nHost: x\r\n\r\n";
  ASSERT_EQ(::send(fd, get.data(), get.size(), 0), static_cast<ssize_t>(get.size()));
  std::string in;
  char buf[4096];
  // recv returns 0 when the peer closes, and a negative value on error; both end the loop with
  // whatever has arrived so far.
  for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) in.append(buf, static_cast<size_t>(n));
  ::close(fd);
  EXPECT_NE(in.find(platform_->endpointUrl()), std::string::npos) << in;
  // stop() must return promptly, because no client connection is left open to wait on.
  platform_->stop();
  EXPECT_FALSE(platform_->running());
}

TEST_F(DemoLifecycle, StartFailsWithAReasonNamingTheBadFileOrKey) {
  struct Case {
    const char* name;
    const char* deployment;
    const char* fleet;  // nullptr: the real fleet
    const char* expected;
  };
  // Each case breaks one file. A null deployment keeps the fixture's deployment.json, and a null
  // fleet leaves fleetFile at its default. expected is text that error() must contain.
  const Case cases[] = {
      {"namespace without slash",
       R"({"serviceNamespace":"http://x.test","requestKey":"ABCD1234EFGH5"})", nullptr,
       "\"serviceNamespace\""},
      {"short key", R"({"serviceNamespace":"http://x.test/","requestKey":"ABC"})", nullptr,
       "\"requestKey\""},
      {"lower-case key", R"({"serviceNamespace":"http://x.test/","requestKey":"abcd1234efgh5"})",
       nullptr, "\"requestKey\""},
      {"not JSON", "{", nullptr, "not a JSON object"},
      {"fleet not JSON", nullptr, "[1,", "not a JSON object"},
      {"fleet without account", nullptr, R"({"places":[]})", "\"account\" missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DemoOptions options;
    options.configFile = dir_ / "deployment.json";
    if (c.deployment) {
      options.configFile = dir_ / "bad-deployment.json";
      // The temporary ofstream flushes and closes at the end of this statement, so the file is
      // complete before start() reads it.
      std::ofstream(options.configFile) << c.deployment;
    }
    if (c.fleet) {
      options.fleetFile = dir_ / "bad-fleet.json";
      std::ofstream(options.fleetFile) << c.fleet;
    }
    DemoPlatform other(options);
    EXPECT_FALSE(other.start(0));
    // The reason must point at the bad key or file, so each case checks for a fragment of error()
    // rather than the whole message.
    EXPECT_NE(other.error().find(c.expected), std::string::npos) << other.error();
    EXPECT_FALSE(other.running());
  }
}

TEST_F(DemoLifecycle, ASecondPlatformOnAPortInUseRefusesToStart) {
  DemoOptions options;
  options.configFile = dir_ / "deployment.json";
  // The log callback drops every message, so the expected failure writes nothing.
  options.log = [](std::string_view) {};
  DemoPlatform second(options);
  EXPECT_FALSE(second.start(platform_->port()));
  EXPECT_FALSE(second.running());
  // The whole error text is fixed: the address, the port number and the reason.
  EXPECT_EQ(second.error(), "demo platform: cannot listen on 127.0.0.1:" +
                                std::to_string(platform_->port()) + ": the port is in use");
  // The first one still answers on its port.
  Reply reply = rawExchange(platform_->port(),
                            "GET /getapp.aspx HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
  // A refused second start must leave the first platform's listener serving.
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.body, platform_->endpointUrl());
}

TEST_F(DemoLifecycle, SignInsAreTheAccountThenTheDeviceSignIns) {
  std::vector<std::string> lines;
  // signIns() keeps its order: the account first, then each device sign-in, each rendered by
  // line().
  for (const auto& s : platform_->signIns()) lines.push_back(s.line());
  EXPECT_EQ(lines, (std::vector<std::string>{"account demo 123456", "device 粤B12345 123456",
                                             "device 358899051234567 666666"}));
}

}  // namespace
}  // namespace demo::testing
