#pragma once

#include <string>
#include <string_view>

namespace demo {

// The languages the platform answers in.
enum class Language { English, Chinese };

// Chinese when a request's "Language" starts with "zh" ("zh-Hans", "zh-Hant-TW"), else English.
inline Language languageOf(std::string_view tag) {
  return tag.substr(0, 2) == "zh" ? Language::Chinese : Language::English;
}

// A text the platform holds in each language it answers in: alarm kinds, place names, command
// names.
struct LocalText {
  std::string en;
  std::string zh;
  const std::string& in(Language language) const { return language == Language::Chinese ? zh : en; }
};

}  // namespace demo
