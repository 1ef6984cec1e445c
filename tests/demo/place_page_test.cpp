// The demo platform's place-search page.

#include "demo/server/place_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace demo {
namespace {

// placeSearchPage takes a kind, a "lat,lng" text and a radius in metres, and returns a status with
// a one-line HTML page listing nearby places of that kind, one <li> each.
TEST(PlacePage, ListsPlacesOfTheAskedKindAroundThePosition) {
  PlacePage page = placeSearchPage("银行", "22.500000,114.050000", "1500");
  EXPECT_EQ(page.status, 200);
  EXPECT_NE(page.html.find("<title>银行</title>"), std::string::npos) << page.html;
  EXPECT_NE(page.html.find("工商银行"), std::string::npos);
  EXPECT_NE(page.html.find("22.500000,114.050000 附近 1500 米"), std::string::npos) << page.html;
  // The whole page must be on a single line, with no newline at all.
  EXPECT_EQ(std::count(page.html.begin(), page.html.end(), '\n'), 0);
  size_t items = 0;
  for (size_t at = page.html.find("<li>"); at != std::string::npos;
       at = page.html.find("<li>", at + 1))
    ++items;
  EXPECT_EQ(items, 4u);
}

TEST(PlacePage, AnyKindIsListedAndItsTextEscaped) {
  PlacePage page = placeSearchPage("<b>&\"x'", "1,2", "");
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.html.find("<b>&\"x'"), std::string::npos) << page.html;
  // All five HTML-special characters come out as entities; the escaped kind is followed by the
  // start of the location text.
  EXPECT_NE(page.html.find("&lt;b&gt;&amp;&quot;x&#39; 1"), std::string::npos) << page.html;
}

TEST(PlacePage, ALocationThatIsNotTwoNumbersInRangeIsRefused) {
  // Each location must fail with 400: empty, a single number, non-numbers, trailing junk, a
  // latitude beyond 90, a longitude beyond 180, and nan.
  for (const char* location : {"", "22.5", "a,b", "22.5,114x", "91,0", "0,181", "nan,1"})
    EXPECT_EQ(placeSearchPage("银行", location, "1500").status, 400) << location;
}

}  // namespace
}  // namespace demo
