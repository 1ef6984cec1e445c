/*
 * Checks that the demo platform answers GET /getapp.aspx on its own port with the plain-text URL
 * of its service.asmx endpoint, the same value endpointUrl() reports.
 */
#include <httplib.h>

#include "demo/support.h"

namespace demo::testing {
namespace {

using DemoDiscovery = DemoTest;

TEST_F(DemoDiscovery, AnswersTheEndpointOnTheSamePort) {
  httplib::Client client("127.0.0.1", platform_->port());
  auto res = client.Get("/getapp.aspx");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->body, "http://127.0.0.1:" + std::to_string(platform_->port()) + "/service.asmx");
  EXPECT_EQ(res->body, platform_->endpointUrl());
  EXPECT_EQ(res->get_header_value("Content-Type"), "text/plain; charset=utf-8");
}

}  // namespace
}  // namespace demo::testing
