#include "store/records.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace tracker {
namespace {

using platform::Json;

// A record's texts read from a reply object: texts as themselves, numbers as their decimal text,
// anything else (absent, null, a boolean, a list, an object) as nothing.
TEST(PackedTexts, KeepEachFieldAsItReadsAndNothingOfTheReply) {
  PackedTexts texts;
  {
    Json reply = Json::parse(
        R"({"s":"text","e":"","n":13712340101,"d":22.5,"z":null,"b":true,"l":[1],"o":{}})");
    texts = PackedTexts(reply, {"s", "e", "n", "d", "z", "b", "l", "o"});
  }
  const std::optional<std::string_view> expected[] = {"text", "", "13712340101", "22.5"};
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(texts.at(i), i < 4 ? expected[i] : std::nullopt) << i;
  EXPECT_EQ(texts[4], "");
  EXPECT_EQ(texts.at(8), std::nullopt);
  EXPECT_EQ(texts.count(), 8u);
  std::ostringstream printed;
  printed << texts;
  EXPECT_EQ(printed.str(), R"({"text", "", "13712340101", "22.5", none, none, none, none})");

  PackedTexts copy = texts;
  EXPECT_EQ(copy, texts);
  EXPECT_EQ(copy[2], "13712340101");
  EXPECT_NE(copy[0].data(), texts[0].data());
}

TEST(PackedTexts, NothingPresentKeepsNothing) {
  Json reply = Json::parse(R"({"a":null})");
  PackedTexts none(reply, {"a", "b"});
  EXPECT_EQ(none.count(), 0u);
  EXPECT_EQ(none, PackedTexts());
  EXPECT_EQ(none.at(0), std::nullopt);
  EXPECT_NE(PackedTexts({std::string_view("")}), PackedTexts());
}

struct Id {
  long long id = 0;
  static Id read(platform::JsonView e) { return {e["id"].integer()}; }
};

// Elements that are not objects are dropped; a value that is not a list has no records.
TEST(ReadRecords, TakeTheObjectsOfAListInOrder) {
  Json reply =
      Json::parse(R"({"arr":[{"id":1},2,"x",null,[{"id":9}],{},{"id":"3"}],"o":{"id":1}})");
  std::vector<long long> ids;
  for (const Id& r : readRecords<Id>(reply["arr"])) ids.push_back(r.id);
  EXPECT_EQ(ids, (std::vector<long long>{1, 0, 3}));
  EXPECT_TRUE(readRecords<Id>(reply["o"]).empty());
  EXPECT_TRUE(readRecords<Id>(reply["missing"]).empty());
  EXPECT_EQ(readRecords<Id>(reply["arr"]).capacity(), 3u);
}

}  // namespace
}  // namespace tracker
