/*
 * Checks that the demo platform refuses any request that strays from what the client sends. Each
 * case starts from the client's own login (goodLogin), spoils one header, the framing or the body
 * through a RawRequest, and sends the bytes with rawExchange. It then expects a 500 SOAP Client
 * fault and a log line naming the cause. Other tests cover the size limit, answered with 413
 * without storing anything, and values the service cannot use. Those get an ordinary reply plus a
 * log line naming the parameter. In both groups, no captured log line may repeat the password, the
 * key or the rejected value.
 */
#include <functional>

#include "demo/support.h"

namespace demo::testing {
namespace {

// A request as raw HTTP, so that every header and byte can be made wrong.
struct RawRequest {
  std::string method = "POST";
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // When false, bytes() writes no Content-Length, so a case can frame the body with chunking or
  // set its own header through set().
  bool contentLength = true;  // add "Content-Length" with the body's size

  std::string bytes() const {
    // bytes() writes the request line, Host, then the headers in order and Content-Length. It ends
    // with "Connection: close", which rawExchange needs in order to read to the end.
    std::string out = method + " /service.asmx HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    for (const auto& [k, v] : headers) out += k + ": " + v + "\r\n";
    if (contentLength) out += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    return out + body;
  }
  // set() removes every header with exactly this name, matched case-sensitively, then appends the
  // new value at the end. A nullopt value only removes the header.
  void set(const std::string& name, const std::optional<std::string>& value) {
    std::erase_if(headers, [&](const auto& h) { return h.first == name; });
    if (value) headers.emplace_back(name, *value);
  }
};

// The platform does not accept this password, so a well-formed login answers state 1 rather than a
// fault. AppID is sent as an empty element.
const Params kLogin = {{"Name", "demo"}, {"Pass", "s3cret-pass"}, {"LoginType", "0"},
                       {"AppID", ""},    {"Project", "NORLEX"},   {"GMT", "8:00"}};

// The starting point for every case: the client's two headers and its envelope with the default
// namespace and key.
RawRequest goodLogin() {
  RawRequest r;
  r.headers = {{"Content-Type", "text/xml; charset=utf-8"},
               {"SOAPAction", std::string(kNamespace) + "LoginByIphone"}};
  r.body = clientEnvelope("LoginByIphone", kLogin);
  return r;
}

// Replaces the first occurrence of `from` in the body.
std::function<void(RawRequest&)> inBody(std::string from, std::string to) {
  // The strings are captured by value so they outlive inBody. ASSERT_NE only returns from the
  // lambda, so a missing fragment fails the test while the unchanged request is still sent.
  return [from, to](RawRequest& r) {
    size_t at = r.body.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    r.body.replace(at, from.size(), to);
  };
}

using DemoValidation = DemoTest;

// An accepted request, even one with a wrong password, must log nothing.
TEST_F(DemoValidation, TheClientsOwnRequestIsAccepted) {
  Reply r = rawExchange(platform_->port(), goodLogin().bytes());
  EXPECT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(r.json()["state"], 1) << "wrong password, but a well-formed request";
  EXPECT_TRUE(logLines().empty());
}

TEST_F(DemoValidation, EachMalformedRequestGetsAFaultAndALogLine) {
  const std::string ns = kNamespace;
  struct Case {
    const char* name;
    std::function<void(RawRequest&)> spoil;
    const char* logged;
  };
  const Case cases[] = {
      {"GET",
       [](RawRequest& r) {
         // The body is cleared so that the GET carries Content-Length 0.
         r.method = "GET";
         r.body.clear();
       },
       "method GET, expected POST"},
      {"PUT", [](RawRequest& r) { r.method = "PUT"; }, "method PUT, expected POST"},
      {"no Content-Type", [](RawRequest& r) { r.set("Content-Type", std::nullopt); },
       "\"Content-Type\" is not exactly"},
      {"Content-Type without charset", [](RawRequest& r) { r.set("Content-Type", "text/xml"); },
       "\"Content-Type\" is not exactly"},
      {"SOAP 1.2 Content-Type",
       [](RawRequest& r) { r.set("Content-Type", "application/soap+xml; charset=utf-8"); },
       "\"Content-Type\" is not exactly"},
      {"no SOAPAction", [](RawRequest& r) { r.set("SOAPAction", std::nullopt); },
       "\"SOAPAction\" is missing"},
      {"quoted SOAPAction",
       [ns](RawRequest& r) { r.set("SOAPAction", "\"" + ns + "LoginByIphone\""); },
       "\"SOAPAction\" does not start with the service namespace URI"},
      {"SOAPAction in another namespace",
       [](RawRequest& r) { r.set("SOAPAction", "http://other.test/LoginByIphone"); },
       "\"SOAPAction\" does not start with the service namespace URI"},
      {"SOAPAction with a blank",
       [ns](RawRequest& r) { r.set("SOAPAction", ns + " LoginByIphone"); },
       "\"SOAPAction\" names no action"},
      {"SOAPAction of another action",
       [ns](RawRequest& r) { r.set("SOAPAction", ns + "GetTracking"); },
       "\"SOAPAction\" names GetTracking but the body holds LoginByIphone"},
      {"no Content-Length (chunked)",
       [](RawRequest& r) {
         // The body is sent as one chunk with no Content-Length: its size in hex, the data, then
         // the zero-size final chunk.
         r.contentLength = false;
         r.set("Transfer-Encoding", "chunked");
         char size[16];
         // %zx writes the size in hex; a 700-byte body gives "2bc".
         std::snprintf(size, sizeof size, "%zx", r.body.size());
         r.body = std::string(size) + "\r\n" + r.body + "\r\n0\r\n\r\n";
       },
       "\"Content-Length\" is missing"},
      {"Content-Length short of the body",
       [](RawRequest& r) {
         // Content-Length is declared 20 bytes short, so the server reads a truncated envelope and
         // should report malformed XML.
         r.contentLength = false;
         r.set("Content-Length", std::to_string(r.body.size() - 20));
       },
       "the body is not well-formed XML"},
      {"not XML", [](RawRequest& r) { r.body = "Name=demo&Pass=s3cret-pass"; },
       "the body is not well-formed XML"},
      {"empty body", [](RawRequest& r) { r.body.clear(); }, "the body is empty"},
      {"document type declaration",
       inBody("<soap:Envelope",
              "<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><soap:Envelope"),
       "a document type declaration is not accepted"},
      {"SOAP 1.2 envelope",
       inBody("http://schemas.xmlsoap.org/soap/envelope/",
              "http://www.w3.org/2003/05/soap-envelope"),
       "the root element is not a SOAP 1.1 Envelope"},
      {"header before the body", inBody("<soap:Body>", "<soap:Header/><soap:Body>"),
       "the envelope holds \"Header\", expected only a SOAP Body"},
      {"action without xmlns", inBody(" xmlns=\"" + ns + "\">", ">"),
       "the action element is not in the service namespace"},
      {"action in another namespace", inBody(ns, "http://other.test/"),
       "the action element is not in the service namespace"},
      {"two actions", inBody("</soap:Body>", "<Exit xmlns=\"" + ns + "\"/></soap:Body>"),
       "the body holds more than one element"},
      {"text beside the parameters", inBody("<Name>", "junk<Name>"),
       "text outside the parameter elements"},
      {"parameter in no namespace", inBody("<Name>", "<Name xmlns=\"\">"),
       "parameter \"Name\" is not in the action's namespace"},
      {"parameter holding an element", inBody("<Name>demo</Name>", "<Name><b>demo</b></Name>"),
       "parameter \"Name\" holds an element"},
      {"missing parameter", inBody("<GMT>8:00</GMT>", ""),
       "LoginByIphone: parameters Name, Pass, LoginType, AppID, Project; expected Name, Pass, "
       "LoginType, AppID, Project, GMT"},
      {"parameters out of order",
       inBody("<Name>demo</Name><Pass>s3cret-pass</Pass>",
              "<Pass>s3cret-pass</Pass><Name>demo</Name>"),
       "LoginByIphone: parameters Pass, Name,"},
      {"extra parameter", inBody("<GMT>", "<Extra>1</Extra><GMT>"), "LoginByIphone: parameters"},
      {"Key before the last parameter",
       inBody("<GMT>8:00</GMT><Key>" + std::string(kKey) + "</Key>",
              "<Key>" + std::string(kKey) + "</Key><GMT>8:00</GMT>"),
       "LoginByIphone: parameters Name, Pass, LoginType, AppID, Project, Key, GMT"},
      {"no Key", inBody("<Key>" + std::string(kKey) + "</Key>", ""),
       "LoginByIphone: the \"Key\" element is missing"},
      {"wrong Key", inBody(kKey, "ZXCV0987ASDF2"), "LoginByIphone: the request key is wrong"},
      {"lower-case Key", inBody(kKey, "zxcv0987asdf1"), "LoginByIphone: the request key is wrong"},
  };
  // Each case starts from a fresh goodLogin, so one case's spoiling never carries into the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RawRequest request = goodLogin();
    c.spoil(request);
    Reply r = rawExchange(platform_->port(), request.bytes());
    EXPECT_EQ(r.status, 500) << r.body;
    EXPECT_NE(r.body.find("<faultcode>soap:Client</faultcode>"), std::string::npos) << r.body;
    // logged() searches every line captured since SetUp, not only the lines from this case.
    EXPECT_TRUE(logged("demo platform: rejected request: " + std::string(c.logged)))
        << (logLines().empty() ? "(nothing logged)" : logLines().back());
  }
  // No rejection, whatever its cause, may log the password or the request key.
  for (const auto& line : logLines()) {
    EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
    EXPECT_EQ(line.find(kKey), std::string::npos) << line;
  }
}

TEST_F(DemoValidation, ABodyOverOneMebibyteIsRefusedUnread) {
  RawRequest request = goodLogin();
  // The 1 << 20 = 1048576-byte DeviceName alone puts the envelope over the 1048576-byte limit.
  request.body = clientEnvelope("UpdateDevice", {{"DeviceID", "101"},
                                                 {"DeviceName", std::string(1 << 20, 'x')},
                                                 {"CarNum", ""},
                                                 {"PhoneNumbe", ""},
                                                 {"CarUserName", ""},
                                                 {"CellPhone", ""}});
  // SOAPAction is switched to match the body, so the size is the only fault.
  request.set("SOAPAction", std::string(kNamespace) + "UpdateDevice");
  Reply r = rawExchange(platform_->port(), request.bytes());
  EXPECT_EQ(r.status, 413);
  EXPECT_TRUE(logged("demo platform: rejected request: the body is over 1048576 bytes"));
  // Nothing was stored.
  auto detail = json("GetDeviceDetail", {{"DeviceID", "101"}, {"TimeZones", "8"}});
  EXPECT_EQ(detail["name"], "Shuttle 01");
}

TEST_F(DemoValidation, ValuesTheServiceCannotUseAreLoggedByKeyNotByValue) {
  struct Case {
    const char* action;
    Params params;
    const char* reply;  // the whole reply text
    const char* logged;
  };
  // The JSON actions answer {"state":1} for an unusable value, SaveGeofence answers "0" and
  // SetWarn "1". Examples of unusable values: latitude 91 is beyond 90, and "1-1-1" has 3 fields
  // instead of 11.
  const Case cases[] = {
      {"GetTracking",
       {{"DeviceID", "12x"},
        {"Model", "0"},
        {"TimeZones", "8"},
        {"MapType", "Baidu"},
        {"Language", "en"}},
       R"({"state":1})",
       "GetTracking: \"DeviceID\" is not a whole number"},
      {"GetTracking",
       {{"DeviceID", "101"},
        {"Model", "0"},
        {"TimeZones", "Asia/Shanghai"},
        {"MapType", "Baidu"},
        {"Language", "en"}},
       R"({"state":1})",
       "GetTracking: \"TimeZones\" is not a time zone offset"},
      {"GetTracking",
       {{"DeviceID", "101"},
        {"Model", "0"},
        {"TimeZones", "8"},
        {"MapType", "Bing"},
        {"Language", "en"}},
       R"({"state":1})",
       "GetTracking: \"MapType\" is neither Google nor Baidu"},
      {"LoginByIphone",
       {{"Name", "demo"},
        {"Pass", "123456"},
        {"LoginType", "2"},
        {"AppID", ""},
        {"Project", "NORLEX"},
        {"GMT", "8:00"}},
       R"({"state":1})",
       "LoginByIphone: \"LoginType\" is neither 0 nor 1"},
      {"GetWarnList",
       {{"ID", "1001"},
        {"PageNo", "0"},
        {"PageCount", "30"},
        {"TypeID", "0"},
        {"TimeZones", "8"},
        {"Language", "en"}},
       R"({"state":1})",
       "GetWarnList: \"PageNo\" is out of range"},
      {"SaveGeofence",
       {{"UserID", "1001"},
        {"DeviceID", "101"},
        {"GeofenceName", "Home"},
        {"Lat", "91"},
        {"Lng", "114"},
        {"Radius", "200"},
        {"GeofenceID", "0"},
        {"MapType", "Baidu"}},
       "0",
       "SaveGeofence: \"Lat\" is out of range"},
      {"GetDevicesHistory",
       {{"DeviceID", "101"},
        {"StartTime", "2026-12-14 00:00"},
        {"EndTime", "2026/12/14 10:00"},
        {"TimeZones", "8"},
        {"MapType", "Baidu"},
        {"ShowLBS", "1"},
        {"SelectCount", "10000"}},
       R"({"state":1})",
       "GetDevicesHistory: \"StartTime\" is not a time yyyy/MM/dd HH:mm"},
      {"SetWarn",
       {{"ID", "1001"}, {"TypeID", "0"}, {"WarnStr", "1-1-1"}},
       "1",
       "SetWarn: \"WarnStr\" is not 11 fields of 0 or 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logged);
    // These requests go through call(), so headers and envelope are exactly the client's; only the
    // value is wrong.
    Reply r = call(c.action, c.params);
    // An unusable value is not a fault: the status is 200 with the action's usual failure reply.
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.result, c.reply);
    EXPECT_TRUE(logged(c.logged));
  }
  // The log names the parameter, never the rejected value itself.
  for (const auto& line : logLines()) {
    EXPECT_EQ(line.find("12x"), std::string::npos) << line;
    EXPECT_EQ(line.find("Asia/Shanghai"), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace demo::testing
