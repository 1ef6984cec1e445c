#pragma once

#include <string>

namespace demo {

// The place-search page: a few places of the asked kind around the asked position.
struct PlacePage {
  int status = 200;
  std::string html;  // UTF-8
};

// `query` the kind of place (decoded text), `location` "LAT,LNG"; `radius` metres (the text as
// asked; 1500 when empty or not a number). A location that is not two numbers in range gets a
// 400 page. Every text taken from the request is HTML-escaped.
PlacePage placeSearchPage(const std::string& query, const std::string& location,
                          const std::string& radius);

}  // namespace demo
