#include "platform/foundation/json.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <string>
#include <vector>

namespace platform {
namespace {

TEST(Json, TextsThatAreNotJsonGiveNoValue) {
  for (const char* text : {"", "   ", "{", "{\"a\":}", "nul", "[1,]", "<xml/>", "{\"a\":1} x",
                           "\"unterminated", "{\"a\":1,\"a\"}"}) {
    Json j = Json::parse(text);
    EXPECT_FALSE(j.exists()) << text;
    EXPECT_EQ(j["state"].integer(), 0) << text;
    EXPECT_EQ(j.text(), "") << text;
  }
}

TEST(Json, LeadingAndTrailingBlanksAroundADocumentAreAccepted) {
  Json j = Json::parse(" \r\n {\"state\": 0, \"arr\": []} \n");
  ASSERT_TRUE(j.isObject());
  EXPECT_TRUE(j["arr"].isArray());
  EXPECT_EQ(j["arr"].size(), 0u);
}

// A value read by a client reader: a number may come as a JSON number or as a text.
struct ReaderCase {
  const char* json;  // the value of "v"
  long long integer;
  double number;
  bool yes;
  const char* text;
};

const ReaderCase kReaders[] = {
    {"5", 5, 5, true, "5"},
    {"\"5\"", 5, 5, true, "5"},
    {"\"  -12abc\"", -12, -12, true, "  -12abc"},
    {"-3", -3, -3, true, "-3"},
    {"5.9", 5, 5.9, true, "5.9"},
    {"\"5.9\"", 5, 5.9, true, "5.9"},
    {"-5.9", -5, -5.9, true, "-5.9"},
    {"1e2", 100, 100, true, "100"},
    {"\"\"", 0, 0, false, ""},
    {"\"abc\"", 0, 0, false, "abc"},
    {"true", 1, 1, true, ""},
    {"false", 0, 0, false, ""},
    {"null", 0, 0, false, ""},
    {"[1,2]", 0, 0, false, ""},
    {"{\"x\":1}", 0, 0, false, ""},
    {"9223372036854775807", LLONG_MAX, 9223372036854775807.0, true, "9223372036854775807"},
    {"18446744073709551615", LLONG_MAX, 18446744073709551615.0, true, "18446744073709551615"},
    {"1e30", LLONG_MAX, 1e30, true, "1e+30"},
    // A float within 64 bits reads as its integer value, up to the last one below 2^63.
    {"9.21e18", 9210000000000000000, 9.21e18, true, "9.21e+18"},
    {"-9.22e18", -9220000000000000000, -9.22e18, true, "-9.22e+18"},
    {"9223372036854774784.0", 9223372036854774784, 9223372036854774784.0, true,
     "9.22337203685477e+18"},
    {"9223372036854775808.0", LLONG_MAX, 9223372036854775808.0, true, "9.22337203685478e+18"},
    {"-1e30", LLONG_MIN, -1e30, true, "-1e+30"},
    {"\"99999999999999999999\"", LLONG_MAX, 1e20, true, "99999999999999999999"},
    {"1000000000000000000000000000000", LLONG_MAX, 1e30, true, "1000000000000000000000000000000"},
    {"-1000000000000000000000000000000", LLONG_MIN, -1e30, true,
     "-1000000000000000000000000000000"},
    {"18446744073709551616", LLONG_MAX, 18446744073709551616.0, true, "18446744073709551616"},
    {"-9223372036854775808", LLONG_MIN, -9223372036854775808.0, true, "-9223372036854775808"},
    {"-9223372036854775809", LLONG_MIN, -9223372036854775809.0, true, "-9223372036854775809"},
    {"89860012345678901234", LLONG_MAX, 89860012345678901234.0, true, "89860012345678901234"},
    // Beyond the double range: its text as written, clamped where a number is read.
    {"1e400", LLONG_MAX, DBL_MAX, true, "1e400"},
    {"-1E+400", LLONG_MIN, -DBL_MAX, true, "-1E+400"},
    {"0.5e309", LLONG_MAX, DBL_MAX, true, "0.5e309"},
    {"1.7976931348623157e308", LLONG_MAX, DBL_MAX, true, "1.79769313486232e+308"},
    // Too small for a double: 0, as the parser reads it.
    {"1e-400", 0, 0, false, "0"},
    {"2.5E-3", 0, 0.0025, true, "0.0025"},
    {"\"\\u6d4b\\u8bd5\"", 0, 0, false, "\xe6\xb5\x8b\xe8\xaf\x95"},
};

TEST(Json, ReadersTakeANumberOrAText) {
  for (const auto& c : kReaders) {
    SCOPED_TRACE(c.json);
    Json doc = Json::parse(std::string("{\"v\": ") + c.json + "}");
    ASSERT_TRUE(doc.exists());
    Json v = doc["v"];
    EXPECT_EQ(v.integer(), c.integer);
    EXPECT_DOUBLE_EQ(v.number(), c.number);
    EXPECT_EQ(v.boolean(), c.yes);
    EXPECT_EQ(v.text(), c.text);
    EXPECT_EQ(v.textValue().has_value(), v.isTextLike());
  }
}

// A null member is an absent one, whatever reads it.
TEST(Json, ANullMemberIsAbsent) {
  Json doc = Json::parse(R"({"speed":null,"arr":[null,{"k":null,"k":"second"}],"n":1})");
  ASSERT_TRUE(doc.isObject());
  EXPECT_FALSE(doc["speed"].exists());
  EXPECT_FALSE(doc.has("speed"));
  EXPECT_EQ(doc["speed"].textValue(), std::nullopt);
  EXPECT_FALSE(doc["arr"][1]["k"].exists());  // the first of two equal keys decides
  EXPECT_EQ(doc.size(), 2u);
  EXPECT_EQ(doc["arr"][1].size(), 1u);
  std::vector<std::string> keys;
  for (const auto& [key, value] : doc.members()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"arr", "n"}));
  EXPECT_TRUE(doc["arr"][0].isNull());  // an element is not a field
  EXPECT_EQ(doc["arr"][0].text(), "");
}

// An integer too large for 64 bits, or a number beyond the double range, is a number, not a
// fault of the whole reply: it reads as written where a text is read and clamped where a number
// is, wherever it stands, and every other value reads as before. A text that spells one stays a
// text.
TEST(Json, NumbersBeyondRangeLeaveTheRestOfTheReplyReadable) {
  const std::string digits401 = "1" + std::string(400, '0');
  std::string records;
  for (int i = 0; i < 30; ++i) {
    if (i) records += ',';
    records += R"({"id":)";
    records += std::to_string(i);
    records += i == 7 ? R"(,"stm":1e400})" : "}";
  }
  Json doc =
      Json::parse(R"({"state":0,"resSize":1000000000000000000000000000000,)"
                  R"("s":"x\"-99999999999999999999999 1e400","big":[-1e30,)"
                  R"(100000000000000000000000000000000000000000000000000,)" +
                  digits401 + R"(,{"k":1e-400,"n":-)" + digits401 +
                  R"(,"f":2.5},18446744073709551617],"arr":[)" + records + "],\"last\":1e999}");
  ASSERT_TRUE(doc.isObject());
  EXPECT_EQ(doc["state"].integer(), 0);
  EXPECT_EQ(doc["resSize"].integer(), LLONG_MAX);
  EXPECT_EQ(doc["resSize"].text(), "1000000000000000000000000000000");
  EXPECT_EQ(doc["s"].text(), "x\"-99999999999999999999999 1e400");
  EXPECT_DOUBLE_EQ(doc["big"][0].number(), -1e30);
  EXPECT_EQ(doc["big"][0].text(), "-1e+30");
  EXPECT_DOUBLE_EQ(doc["big"][1].number(), 1e50);
  EXPECT_EQ(doc["big"][1].text(), "100000000000000000000000000000000000000000000000000");
  EXPECT_EQ(doc["big"][2].text(), digits401);
  EXPECT_EQ(doc["big"][2].number(), DBL_MAX);
  EXPECT_EQ(doc["big"][3]["k"].text(), "0");
  EXPECT_EQ(doc["big"][3]["n"].text(), "-" + digits401);
  EXPECT_EQ(doc["big"][3]["n"].integer(), LLONG_MIN);
  EXPECT_EQ(doc["big"][3]["f"].text(), "2.5");
  EXPECT_EQ(doc["big"][4].text(), "18446744073709551617");
  ASSERT_EQ(doc["arr"].size(), 30u);
  EXPECT_EQ(doc["arr"][29]["id"].integer(), 29);
  EXPECT_EQ(doc["arr"][29]["id"].text(), "29");
  EXPECT_EQ(doc["arr"][7]["stm"].integer(), LLONG_MAX);
  EXPECT_EQ(doc["arr"][7]["stm"].text(), "1e400");
  EXPECT_EQ(doc["last"].text(), "1e999");
  // A value kept past its document keeps its text.
  Json kept = Json::parse("[" + digits401 + "]")[0];
  EXPECT_EQ(kept.text(), digits401);
  EXPECT_EQ(Json::parse(" 1e400 ").text(), "1e400");
  // A text that is not JSON for another reason stays so.
  for (const char* broken :
       {R"({"a":100000000000000000000000,})", R"({"a":1e400,})", "[1e400 1]", "[01e400]",
        "[1e400x]", "[-1e400-5]", "[1e400,-]", "[1.e400]", "[\"1e400]"})
    EXPECT_FALSE(Json::parse(broken).exists()) << broken;
}

TEST(Json, MissingKeysAndIndexesGiveNoValueNeverAnotherOne) {
  Json doc = Json::parse(R"({"arr": [{"id": 1}, {"id": 2}], "s": "x"})");
  Json arr = doc["arr"];
  EXPECT_EQ(arr[0]["id"].integer(), 1);
  EXPECT_EQ(arr[1]["id"].integer(), 2);
  EXPECT_FALSE(arr[2].exists());
  EXPECT_FALSE(arr[-1].exists());
  EXPECT_FALSE(doc["missing"].exists());
  EXPECT_FALSE(doc["s"]["deeper"].exists());
  EXPECT_FALSE(doc[0].exists());
  EXPECT_FALSE(arr["id"].exists());
  EXPECT_EQ(doc["missing"].string(), std::nullopt);
  EXPECT_EQ(doc["s"].string(), "x");
  EXPECT_EQ(arr[0]["id"].string(), std::nullopt);  // a number is not a string
}

TEST(Json, ValuesOutliveTheDocumentTheyCameFrom) {
  Json entry;
  {
    Json doc = Json::parse(R"({"arr": [{"id": "7", "name": "Truck 7"}]})");
    entry = doc["arr"].elements().at(0);
  }
  EXPECT_EQ(entry["name"].text(), "Truck 7");
  EXPECT_EQ(entry["id"].integer(), 7);
  EXPECT_EQ(entry.dump(), R"({"id":"7","name":"Truck 7"})");
  auto members = entry.members();
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(members[0].first, "id");
}

// A member is found past values of every kind before it, and the first of two equal keys wins;
// a key inside a nested value is not a member of the outer object.
TEST(Json, MembersAreFoundPastValuesOfEveryKind) {
  Json doc = Json::parse(
      R"({"o":{"k":"inner","p":[1]},"a":[1,[2,{"k":"deep"}]],"i":-5,"u":18446744073709551615,)"
      R"("d":1.5,"t":true,"f":false,"z":null,"s":"x","":"empty","k":"found","k":"second",)"
      R"("long key of more than eight bytes":9})");
  ASSERT_TRUE(doc.isObject());
  EXPECT_EQ(doc["k"].text(), "found");
  EXPECT_EQ(doc["o"]["k"].text(), "inner");
  EXPECT_EQ(doc["a"][1][1]["k"].text(), "deep");
  EXPECT_EQ(doc["i"].integer(), -5);
  EXPECT_EQ(doc["u"].text(), "18446744073709551615");
  EXPECT_DOUBLE_EQ(doc["d"].number(), 1.5);
  EXPECT_TRUE(doc["t"].boolean());
  EXPECT_TRUE(doc["f"].isBool());
  EXPECT_FALSE(doc["z"].exists());
  EXPECT_EQ(doc[""].text(), "empty");
  EXPECT_EQ(doc["long key of more than eight bytes"].integer(), 9);
  EXPECT_FALSE(doc["long key of more than eight byte"].exists());
  EXPECT_FALSE(doc["p"].exists());
  EXPECT_FALSE(doc["K"].exists());
  EXPECT_EQ(doc.size(), 12u);
}

TEST(Json, AnArrayIsWalkedInOrderAndAnythingElseHasNoElements) {
  Json doc = Json::parse(R"({"arr":[{"id":1},2,"three",[4],null],"obj":{"a":1},"n":5})");
  std::vector<std::string> seen;
  for (JsonView e : doc["arr"]) seen.push_back(e.dump());
  EXPECT_EQ(seen, (std::vector<std::string>{R"({"id":1})", "2", R"("three")", "[4]", "null"}));
  EXPECT_EQ(doc["arr"].elements().size(), 5u);
  for (const char* key : {"obj", "n", "missing"}) {
    EXPECT_TRUE(doc[key].begin() == doc[key].end()) << key;
    EXPECT_TRUE(doc[key].elements().empty()) << key;
  }
}

// A view borrows: its text lies in the document. A value read off a temporary is kept instead,
// so it cannot outlive what it reads.
TEST(Json, ViewsBorrowAndValuesOfATemporaryAreKept) {
  Json doc = Json::parse(R"({"s":"text","n":7})");
  JsonView s = doc["s"];
  ASSERT_TRUE(s.stringView().has_value());
  EXPECT_EQ(*s.stringView(), "text");
  EXPECT_EQ(s.stringView()->data(), doc["s"].stringView()->data());
  EXPECT_EQ(doc["n"].stringView(), std::nullopt);

  Json kept = Json::parse(R"({"a":{"b":"c"}})")["a"];
  Json other = Json::parse(R"({"a":{"b":"overwritten"}})");  // may reuse freed memory
  EXPECT_EQ(kept["b"].text(), "c");
  EXPECT_EQ(other["a"]["b"].text(), "overwritten");
}

}  // namespace
}  // namespace platform
