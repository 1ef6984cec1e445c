#include "signin/home_view_controller.h"

#include <cmath>
#include <optional>

#include "platform/foundation/device.h"
#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/text_tables.h"
#include "platform/ui/containers.h"
#include "service/catalogue.h"
#include "service/replies.h"
#include "signin/home_layout.h"
#include "store/config.h"
#include "store/keys.h"
#include "store/prefs.h"
#include "widgets/loading_view.h"
#include "widgets/screen_chrome.h"

namespace tracker {

using namespace platform;

namespace {

constexpr int kStatusTag = 0;
constexpr int kExitTag = 100;

// The navigation and offline-map items appear only on the map kit with a Chinese first language.
bool mapRuleHolds() {
  return mapBackendInUse() == MapBackend::SystemMap ||
         DeviceFacts::current().firstLanguage().find("zh-") == std::string::npos;
}

std::string kindOf(JsonView value) {
  if (!value.exists()) return "absent";
  if (value.isObject()) return "an object";
  if (value.isArray()) return "an array";
  if (value.isBool()) return "a boolean";
  return "of another type";
}

void dropStatusReply(const std::string& what) {
  log("home: status reply dropped: " + what);
}

}  // namespace

const std::array<HomeViewController::MenuItem, 11>& HomeViewController::menuItems() {
  static const std::array<MenuItem, 11> kItems{{
      {"Tracking", "uiButton_Tracking", "Circle_Tracking.png", "uiLabel_Tracking", "Tracking"},
      {"History", "uiButton_History", "Circle_History.png", "uiLabel_History", "History"},
      {"Electronic", "uiButton_Electronic", "Circle_Electronic.png", "uiLabel_Electronic",
       "Electronic"},
      {"Command", "uiButton_Command", "Circle_Command.png", "uiLabel_Command", "Command"},
      {"Device", "uiButton_Device", "Circle_DeviceInfo.png", "uiLabel_Device", "DeviceInfo"},
      {"Message", "uiButton_Message", "Circle_DeviceMessage.png", "uiLabel_Message",
       "DeviceMessage"},
      {"Navi", "uiButton_Navi", "Circle_Navigation.png", "uiLabel_Navi", "Navigation"},
      {"User", "uiButton_User", "Circle_UserInfo.png", "uiLabel_User", "UserInfo"},
      {"AlarmSet", "uiButton_AlarmSet", "Circle_AlarmSetting.png", "uiLabel_AlarmSet",
       "AlarmSetting"},
      {"OfflineMap", "uiButton_OfflineMap", "Circle_offlinemap.png", "uiLabel_OfflineMap",
       "offlinemap"},
      {"Logout", "uiButton_Logout", "Circle_logout.png", "uiLabel_Logout", "logout"},
  }};
  return kItems;
}

std::ostream& operator<<(std::ostream& out, const HomeItem& item) {
  out << "HomeItem{" << item.name;
  if (item.button) out << ", button=" << item.button->frame();
  if (item.label) out << ", label=" << item.label->frame();
  return out << "}";
}

HomeViewController::HomeViewController() = default;

HomeViewController::~HomeViewController() {
  stopTimer();
}

void HomeViewController::declareBindings(Bindings& table) {
  ViewController::declareBindings(table);
  table.outlet("uiScrollView", uiScrollView_);
  const auto& items = menuItems();
  for (size_t i = 0; i < items.size(); ++i) {
    table.outlet(items[i].buttonOutlet, buttons_[i]);
    table.outlet(items[i].labelOutlet, labels_[i]);
  }
  table.outlet("uiButton_Alarm", uiButton_Alarm_);
  table.outlet("uiButton_OBD", uiButton_OBD_);
  table.action("doLogout:", this, &HomeViewController::doLogout);
  table.action("doTracking:", this, &HomeViewController::doTracking);
}

void HomeViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  const DeviceFacts& facts = DeviceFacts::current();
  // From OS 7 on the content starts under the bars; OS 8 asks for location permission.
  if (facts.osVersion >= 7.0) extendedLayoutNone = true;
  if (facts.osVersion >= 8.0) locationManager_ = std::make_unique<LocationManager>();

  // The navigation bar's picture and a title label as wide as the screen (320 points).
  chrome::setNavigationBackground(*this);
  titleLabel_ = chrome::setTitleLabel(*this, 320, localizedString("Home"));

  // The pages keep the content height the screen graph gives, in whole points.
  if (uiScrollView_) {
    uiScrollView_->setDelegate(this);
    contentHeight_ = std::trunc(uiScrollView_->contentSize().height);
  }

  // Each item's picture and text; the alarm button stays hidden until an alarm comes.
  const auto& items = menuItems();
  for (size_t i = 0; i < items.size(); ++i) {
    if (buttons_[i]) buttons_[i]->setBackgroundImage(Image::named(items[i].image));
    if (labels_[i]) labels_[i]->setText(localizedString(items[i].labelKey));
  }
  if (uiButton_Alarm_) uiButton_Alarm_->setHidden(true);

  // Every item is shown at first, in table order.
  allItem_.clear();
  viewItem_.clear();
  for (size_t i = 0; i < items.size(); ++i) addAllItem(items[i].key, labels_[i], buttons_[i]);

  // A plate/IMEI sign-in has no account details; with the map back-end of "mapType" 1, or on a
  // phone whose language is not Chinese, there is no navigation and no offline map. A removed
  // item is hidden where the screen graph put it.
  auto remove = [this](const std::string& key) {
    std::erase_if(viewItem_, [&](const HomeItem& item) { return item.name == key; });
    const HomeItem& item = allItem_[key];
    if (item.button) item.button->setHidden(true);
    if (item.label) item.label->setHidden(true);
  };
  if (prefs::readInteger(keys::kLoginType) == 1) remove("User");
  if (mapRuleHolds()) {
    remove("Navi");
    remove("OfflineMap");
  }

  // The shown items close up without gaps, nine to a page.
  const double width = view()->frame().width();
  for (size_t i = 0; i < viewItem_.size(); ++i) {
    HomeItemFrames frames = homeItemFrames(i, width);
    if (viewItem_[i].button) viewItem_[i].button->setFrame(frames.button);
    if (viewItem_[i].label) viewItem_[i].label->setFrame(frames.label);
  }
  if (uiScrollView_) {
    uiScrollView_->setContentSize({width * homePageCount(viewItem_.size()), contentHeight_});
    uiScrollView_->setPagingEnabled(true);
  }
}

void HomeViewController::addAllItem(const std::string& name, std::shared_ptr<Label> label,
                                    std::shared_ptr<Button> button) {
  HomeItem item{name, std::move(button), std::move(label)};
  viewItem_.push_back(item);
  allItem_[name] = std::move(item);
}

void HomeViewController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  // Location permission is asked for here; the screen itself reads no position.
  if (locationManager_ && DeviceFacts::current().osVersion >= 8.0) {
    locationManager_->requestWhenInUseAuthorization();
    locationManager_->startUpdatingLocation();
  }

  // A device chosen elsewhere while the screen was away: the title shows its bare name until
  // its status comes.
  const long long selected = prefs::readInteger(keys::kSelectedDevice);
  if (selected != selectedDevice_) {
    selectedDevice_ = selected;
    titleLabel_->setFont(Font::boldSystem(14));
    titleLabel_->setText(prefs::readText(keys::kSelectedDeviceName).value_or(""));
    if (uiButton_Alarm_) uiButton_Alarm_->setHidden(true);
  }

  // The status is asked for now and again every kLiveRefreshSeconds while the screen is shown.
  loadData();
  stopTimer();
  std::weak_ptr<Object> weak = weak_from_this();
  timer_ = RunLoop::main().schedule(kLiveRefreshSeconds, true, [weak](Timer&) {
    if (auto strong = weak.lock()) static_cast<HomeViewController*>(strong.get())->loadData();
  });

  // After an account sign-in the selected device's model is kept from the account's device
  // list, for the screens that depend on it.
  if (prefs::readInteger(keys::kLoginType) == 0) {
    for (const DeviceListEntry& entry : Config::sharedInstance().deviceList()) {
      if (entry.id != selected) continue;
      prefs::writeNumber(keys::kModel, entry.model());
      if (!prefs::synchronize()) log("home: the settings could not be written");
      break;
    }
  }
}

void HomeViewController::viewDidDisappear(bool animated) {
  ViewController::viewDidDisappear(animated);
  stopTimer();
}

void HomeViewController::stopTimer() {
  if (timer_) timer_->invalidate();
  timer_.reset();
}

void HomeViewController::loadData() {
  sendRequest(Action::GetDeviceStatus,
              {parameter::deviceId(), parameter::timeZone(), parameter::filterWarn(),
               parameter::language()},
              self(), kStatusTag);
}

void HomeViewController::WebServiceGetCompleted(WebService& request) {
  LoadingView::sharedInstance().hidden();
  const std::string& text = request.soapResults() ? *request.soapResults() : std::string();
  if (text.empty() || request.tag() != kStatusTag) return;
  Json reply = Json::parse(text);
  if (!reply.exists()) return;
  applyStatus(reply);
}

// The reply's values are checked as they are read, in order: one of an unexpected type is
// logged and the rest of the reply is dropped; what was applied before it stays.
void HomeViewController::applyStatus(const Json& reply) {
  if (!reply.isObject()) return dropStatusReply("the reply is " + kindOf(reply));
  const auto state = replyState(reply);
  if (!state) return dropStatusReply("\"state\" is " + kindOf(reply["state"]));
  if (*state != 0) return;

  // The title: the device name, then its status line.
  JsonView status = reply["status"];
  if (status.exists() && !status.isTextLike())
    return dropStatusReply("\"status\" is " + kindOf(status));
  const std::string line = DeviceStatus::read(status).shownText();
  titleLabel_->setText(prefs::readText(keys::kSelectedDeviceName).value_or("") + " " + line);

  // The capability flags; a reply without them removes the stored ones.
  JsonView flags = reply["sendCommand"];
  if (!flags.exists()) {
    prefs::removeText(keys::kSendCommand);
  } else if (flags.isTextLike()) {
    prefs::writeText(keys::kSendCommand, flags.text());
  } else {
    return dropStatusReply("\"sendCommand\" is " + kindOf(flags));
  }
  if (!prefs::synchronize()) log("home: the settings could not be written");

  // The latest alarm.
  JsonView warnTxt = reply["warnTxt"];
  if (warnTxt.exists() && !warnTxt.isTextLike())
    return dropStatusReply("\"warnTxt\" is " + kindOf(warnTxt));
  const std::string warn = warnTxt.text();
  if (!uiButton_Alarm_) return;
  if (!warn.empty()) {
    titleLabel_->setFont(Font::boldSystem(13));
    uiButton_Alarm_->setTitle(reply["warnTime"].text() + " " + warn);
    uiButton_Alarm_->setHidden(false);
  } else {
    uiButton_Alarm_->setHidden(true);
  }
}

void HomeViewController::doTracking(Control* sender) {
  performSegue(mapBackendInUse() == MapBackend::SystemMap ? "identifier_tracking_ios"
                                                          : "identifier_tracking",
               sender);
}

void HomeViewController::doLogout(Control*) {
  auto alert = std::make_shared<AlertView>(
      localizedString("sure_to_logout"), "", this, std::nullopt,
      std::vector<std::string>{localizedString("confirm"), localizedString("cancel")});
  alert->show();
}

void HomeViewController::alertViewClickedButton(AlertView&, int buttonIndex) {
  if (buttonIndex == 0) doLoginOut();
}

void HomeViewController::doLoginOut() {
  // Not awaited: the reply (tag 100) is dropped and its errors change nothing.
  sendRequest(Action::Exit, {parameter::accountOrDeviceId(), parameter::loginType()}, self(),
              kExitTag);
  // The keys are written before the sign-in screen appears again, so it sees "LoginOut2".
  prefs::writeBoolean(keys::kRemember, false);
  prefs::writeText(keys::kUsername, "");
  prefs::removeText(keys::kPassword);
  prefs::writeBoolean(keys::kLoginOut2, true);
  if (!prefs::synchronize()) log("home: the settings could not be written");
  auto keep = shared_from_this();
  dismissViewController(true);
}

std::ostream& operator<<(std::ostream& out, const HomeViewController& c) {
  out << "HomeViewController{items=" << c.viewItem().size()
      << ", selectedDevice=" << c.selectedDevice()
      << ", timer=" << (c.timer() && c.timer()->isValid() ? "running" : "stopped");
  if (c.titleLabel()) out << ", title=\"" << c.titleLabel()->text() << "\"";
  return out << "}";
}

}  // namespace tracker
