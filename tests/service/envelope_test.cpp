/*
 * Checks the exact SOAP text that makeRequest builds for actions, by comparing whole envelopes or
 * searching for their body line. The fixture installs the test deployment and in-memory settings,
 * so every expected body ends with that deployment's namespace and request key. envelopeOf turns
 * an action and its positional values into the request's soapMessage. The tests compare whole
 * envelopes for a few actions, check how values are escaped as XML character data, and walk the
 * action catalogue to check each action's element order and line count.
 */
#include <gtest/gtest.h>

#include "service/catalogue.h"
#include "service/deployment.h"
#include "service/web_service.h"
#include "service_fixture.h"

namespace tracker {
namespace {

// Two newlines here, plus one after the Body line and one after the closing Envelope tag, give the
// four newlines that the catalogue test counts.
const char* const kHead =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<soap:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
    "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>\n";

struct Envelope : ::testing::Test {
  ScopedDeployment deployment{test::testDeployment()};
  platform::ScopedSettings settings;

  // A missing request comes back as the text "(no request)", so a failed build shows up as a
  // mismatch in the comparison instead of a dereference.
  std::string envelopeOf(Action action, std::vector<std::string> values) {
    auto request = makeRequest(action, std::move(values), nullptr);
    return request ? request->soapMessage() : "(no request)";
  }
};

TEST_F(Envelope, LoginByIphoneIsFourLinesByteForByte) {
  // The six values fill Name, Pass, LoginType, AppID, Project and GMT in that order, and the
  // deployment's Key always comes last; the spaces inside the AppID are written unchanged.
  EXPECT_EQ(envelopeOf(Action::LoginByIphone,
                       {"demo", "pa55", "0",
                        "1a2b3c4d 5e6f7a8b 9c0d1e2f 3a4b5c6d 7e8f9a0b 1c2d3e4f 5a6b7c8d 9e0f1a2b",
                        "NORLEX", "8:00"}),
            std::string(kHead) +
                "<LoginByIphone xmlns=\"http://tracking.example/\"><Name>demo</Name>"
                "<Pass>pa55</Pass><LoginType>0</LoginType>"
                "<AppID>1a2b3c4d 5e6f7a8b 9c0d1e2f 3a4b5c6d 7e8f9a0b 1c2d3e4f 5a6b7c8d "
                "9e0f1a2b</AppID><Project>NORLEX</Project><GMT>8:00</GMT>"
                "<Key>ABCD1234EFGH5</Key></LoginByIphone></soap:Body>\n"
                "</soap:Envelope>\n");
}

// Form A lists SN twice, so both SN elements are written, each with its own value: the first is
// empty, the second is "0".
TEST_F(Envelope, SendCommandFormAWritesSnTwice) {
  EXPECT_EQ(envelopeOf(Action::SendCommandByAPPFormA, {"", "", "17", "0", "CR"}),
            std::string(kHead) +
                "<SendCommandByAPP xmlns=\"http://tracking.example/\"><SN></SN>"
                "<Paramter></Paramter><DeviceID>17</DeviceID><SN>0</SN>"
                "<CommandType>CR</CommandType><Key>ABCD1234EFGH5</Key></SendCommandByAPP>"
                "</soap:Body>\n</soap:Envelope>\n");
}

// Form B uses the same element name as form A but a different order: SN, DeviceID, CommandType,
// Model, Paramter.
TEST_F(Envelope, SendCommandFormBOrder) {
  EXPECT_EQ(envelopeOf(Action::SendCommandByAPPFormB,
                       {"358899051234567", "17", "S71GJ", "126", "1-0830"}),
            std::string(kHead) +
                "<SendCommandByAPP xmlns=\"http://tracking.example/\">"
                "<SN>358899051234567</SN><DeviceID>17</DeviceID><CommandType>S71GJ</CommandType>"
                "<Model>126</Model><Paramter>1-0830</Paramter><Key>ABCD1234EFGH5</Key>"
                "</SendCommandByAPP></soap:Body>\n</soap:Envelope>\n");
}

TEST_F(Envelope, OneParameterAndNoParameter) {
  EXPECT_EQ(envelopeOf(Action::GetDeviceSetInfo, {"9"}),
            std::string(kHead) +
                "<GetDeviceSetInfo xmlns=\"http://tracking.example/\"><DeviceID>9</DeviceID>"
                "<Key>ABCD1234EFGH5</Key></GetDeviceSetInfo></soap:Body>\n</soap:Envelope>\n");
  // A bare action name with no values still gets the Key element as its only child.
  auto bare = WebService::newWithWebServiceAction("Ping", nullptr);
  EXPECT_EQ(bare->soapMessage(),
            std::string(kHead) +
                "<Ping xmlns=\"http://tracking.example/\"><Key>ABCD1234EFGH5</Key></Ping>"
                "</soap:Body>\n</soap:Envelope>\n");
}

TEST_F(Envelope, ValuesAreWrittenAsCharacterData) {
  struct Case {
    const char* value;
    const char* written;
  };
  // Only &, < and > are replaced. Quotes pass through, an existing entity is escaped a second
  // time, multibyte UTF-8 bytes are copied as they are, and an empty value gives an empty element.
  const Case cases[] = {
      {"Tom & Jerry", "Tom &amp; Jerry"},
      {"a<b>c", "a&lt;b&gt;c"},
      {"&amp;", "&amp;amp;"},
      {"\"quoted\" 'single'", "\"quoted\" 'single'"},
      {"\xE4\xB8\xAD\xE6\x96\x87 car", "\xE4\xB8\xAD\xE6\x96\x87 car"},
      {"", ""},
  };
  for (const auto& c : cases) {
    auto envelope = envelopeOf(Action::GetUserInfo, {c.value, "8"});
    // Matching up to the start of the next element shows the escaped value is complete and is
    // followed directly by TimeZones.
    EXPECT_NE(envelope.find(std::string("<UserID>") + c.written + "</UserID><TimeZones>8<"),
              std::string::npos)
        << c.value;
  }
}

TEST_F(Envelope, EveryActionEnvelopeHasFourLinesAndItsKeysInOrder) {
  for (const auto& description : actionCatalogue()) {
    std::vector<std::string> values;
    // Values "v0", "v1" and so on mark each position, so a swapped or dropped key shows in the
    // expected body.
    for (size_t i = 0; i < description.keys.size(); ++i)
      values.push_back(std::string("v").append(std::to_string(i)));
    auto envelope = envelopeOf(description.action, values);
    EXPECT_EQ(std::count(envelope.begin(), envelope.end(), '\n'), 4) << description;
    std::string body = "<" + std::string(description.name) + " xmlns=\"http://tracking.example/\">";
    for (size_t i = 0; i < description.keys.size(); ++i) {
      std::string key(description.keys[i]);
      body += "<" + key + ">v" + std::to_string(i) + "</" + key + ">";
    }
    body += "<Key>ABCD1234EFGH5</Key></" + std::string(description.name) + "></soap:Body>\n";
    // The leading newline pins the body to the start of its own line, directly after the head.
    EXPECT_NE(envelope.find("\n" + body), std::string::npos) << description;
  }
}

}  // namespace
}  // namespace tracker
