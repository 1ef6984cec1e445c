#pragma once

#include <memory>
#include <string>

#include "platform/ui/controls.h"
#include "platform/ui/view_controller.h"
#include "widgets/screen_chrome.h"

namespace tracker::sms {

// The SMS mode's screen chrome: "title_bg.png" behind the bar, the localized `titleKey` as a
// 100 x 44 title label whose text shrinks to fit (none when the key is empty), and a "back.png"
// back button bound to `back` as the left bar button. From OS 7 on no content under the bars.
template <class C>
void setUpChrome(C& screen, const std::string& titleKey, void (C::*back)());

// Sets the 100 x 44 title label to `text` (not looked up), shrunk to fit.
void setTitleText(platform::ViewController& screen, const std::string& text);

// The plain alert of the SMS screens: titled "Notice", the localized `messageKey` as its message
// (none when empty), one button "confirm", no delegate.
void showNotice(const std::string& messageKey);

// The chrome without the back button.
void setUpTitleBar(platform::ViewController& screen, const std::string& titleKey);

template <class C>
void setUpChrome(C& screen, const std::string& titleKey, void (C::*back)()) {
  setUpTitleBar(screen, titleKey);
  chrome::setBackButton(screen, back);
}

}  // namespace tracker::sms
