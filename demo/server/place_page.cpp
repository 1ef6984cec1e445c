/*
 * Builds the HTML page for a simulated place search. It first parses "LAT,LNG" and an optional
 * radius, and any bad location gets a fixed 400 page that contains no request text. It then picks
 * four names, either from a fixed table keyed by the exact query or numbered from the query
 * itself. The four places are set at growing distances and scattered bearings around the position.
 */
#include "demo/server/place_page.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string_view>

namespace demo {

namespace {

// Replaces the five HTML-special characters with entities, so a<b becomes a&lt;b. Every other
// byte, including each byte of a UTF-8 sequence, is copied unchanged.
std::string escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Accepts only text that strtod consumes to the end and whose value is finite: "12.5" passes,
// while "12.5x", "" and "inf" fail. Callers read value only after a true return.
bool number(const std::string& text, double& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return end && *end == '\0' && std::isfinite(value);
}

// Place names of each kind; any other kind gets numbered names of its own text.
struct Kind {
  const char* keyword;
  const char* names[4];
};
// The query is matched against each keyword by exact equality, and each kind has exactly four
// names, one per list item.
constexpr Kind kKinds[] = {
    {"停车场", {"东门地下停车场", "万达广场停车场", "人民公园停车场", "火车站北停车场"}},
    {"银行",
     {"工商银行 中山路支行", "建设银行 人民路支行", "农业银行 解放路支行", "招商银行 新城支行"}},
    {"美食", {"老街面馆", "川味小厨", "海港海鲜酒楼", "阿婆糖水铺"}},
    {"酒店", {"锦江之星 中心店", "如家快捷酒店", "海景大酒店", "城市精品酒店"}},
    {"加油站",
     {"中国石化 东环加油站", "中国石油 北站加油站", "壳牌 滨江加油站", "中国石化 南湖加油站"}},
    {"医院", {"市第一人民医院", "中医院", "妇幼保健院", "社区卫生服务中心"}},
    {"公交站", {"人民广场站", "市政府站", "火车站站", "体育中心站"}},
    {"超市", {"华润万家", "沃尔玛购物广场", "永辉超市", "便利蜂"}},
    {"娱乐", {"星光影城", "欢乐KTV", "城市公园", "保龄球馆"}},
};

}  // namespace

PlacePage placeSearchPage(const std::string& query, const std::string& location,
                          const std::string& radiusText) {
  PlacePage page;
  double lat = 0, lng = 0;
  auto comma = location.find(',');
  // Splits at the first comma: "30.5,120.1" gives lat 30.5 and lng 120.1. "30.5,120.1,7" fails,
  // because "120.1,7" is not wholly a number.
  if (comma == std::string::npos || !number(location.substr(0, comma), lat) ||
      !number(location.substr(comma + 1), lng) || std::abs(lat) > 90 || std::abs(lng) > 180) {
    page.status = 400;
    page.html =
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Place search</title></head>"
        "<body><p>The location must be two numbers: latitude,longitude.</p></body></html>";
    return page;
  }
  double radius = 1500;
  // A radius that is missing, unparsable, not positive or above 50000 leaves the default of 1500
  // metres.
  if (double r = 0; number(radiusText, r) && r > 0 && r <= 50000) radius = r;

  const Kind* kind = nullptr;
  for (const Kind& k : kKinds)
    if (query == k.keyword) kind = &k;

  std::string html = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + escaped(query) +
                     "</title><style>li{margin:4px 0}</style></head><body><h1>" + escaped(query) +
                     "</h1>";
  char line[512];
  std::snprintf(line, sizeof line, "<p>%.6f,%.6f 附近 %.0f 米</p><ol>", lat, lng, radius);
  html += line;
  for (int i = 0; i < 4; ++i) {
    const std::string name =
        kind ? std::string(kind->names[i]) : escaped(query) + " " + std::to_string(i + 1);
    // Spread over the circle, nearer places first.
    const double meters = radius * (0.15 + 0.2 * i);
    // Bearings of 37, 120, 203 and 286 degrees clockwise from north scatter the four points around
    // the centre.
    const double bearing = (37.0 + 83.0 * i) * std::numbers::pi / 180.0;
    // Flat approximation: one degree of latitude is taken as 111320 m, and a degree of longitude
    // shrinks by cos(lat). At lat 60, cos is 0.5, so 1000 m east is about 0.018 degrees. The 0.01
    // floor keeps the divisor away from zero near the poles.
    const double dLat = meters * std::cos(bearing) / 111320.0;
    const double dLng = meters * std::sin(bearing) /
                        (111320.0 * std::max(0.01, std::cos(lat * std::numbers::pi / 180.0)));
    std::snprintf(line, sizeof line, " %.0f 米 <small>%.6f,%.6f</small></li>", meters, lat + dLat,
                  lng + dLng);
    html += "<li><b>" + name + "</b>" + line;
  }
  html += "</ol><script>var ignored = 1;</script></body></html>";
  page.html = std::move(html);
  return page;
}

}  // namespace demo
