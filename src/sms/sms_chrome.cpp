/*
 * Builds the SMS screens' title bar and their one-button notice alert from localized strings.
 */
#include "sms/sms_chrome.h"

#include "platform/foundation/device.h"
#include "platform/foundation/text_tables.h"
#include "platform/ui/alerts.h"
#include "widgets/screen_chrome.h"

namespace tracker::sms {

using namespace platform;

void setUpTitleBar(ViewController& screen, const std::string& titleKey) {
  // From OS 7 on, the screen's content is kept out from under the bars.
  if (DeviceFacts::current().osVersion >= 7.0) screen.extendedLayoutNone = true;
  chrome::setNavigationBackground(screen);
  // An empty key leaves the title label unset rather than looking up an empty key.
  if (!titleKey.empty()) setTitleText(screen, localizedString(titleKey));
}

void setTitleText(ViewController& screen, const std::string& text) {
  // A title wider than the label shrinks to fit rather than being cut.
  chrome::setTitleLabel(screen, 100, text)->adjustsFontSizeToFitWidth = true;
}

void showNotice(const std::string& messageKey) {
  // An empty key gives an empty message rather than a lookup of an empty key. The single "confirm"
  // button only closes the alert, since there is no delegate.
  auto alert = std::make_shared<AlertView>(
      localizedString("Notice"), messageKey.empty() ? "" : localizedString(messageKey), nullptr,
      std::nullopt, std::vector<std::string>{localizedString("confirm")});
  alert->show();
}

}  // namespace tracker::sms
