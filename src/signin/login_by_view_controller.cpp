#include "signin/login_by_view_controller.h"

#include <algorithm>

#include "platform/foundation/device.h"
#include "platform/foundation/http.h"
#include "platform/foundation/json.h"
#include "platform/foundation/log.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/text_tables.h"
#include "platform/foundation/text_values.h"
#include "platform/ui/storyboard.h"
#include "service/catalogue.h"
#include "service/replies.h"
#include "signin/device_selection.h"
#include "signin/login_by_car_no_view_controller.h"
#include "signin/login_by_user_name_view_controller.h"
#include "store/config.h"
#include "store/keys.h"
#include "store/prefs.h"
#include "widgets/loading_view.h"

namespace tracker {

using namespace platform;

// rememberedLoginType must equal the number in loginType: signInReplied stores
// integerValue(loginType) as keys::kLoginType, and viewDidLoad compares it with
// rememberedLoginType before filling in remembered credentials.
const SignInTwin kSignInByPlate{
    .className = "LoginByCarNoViewController",
    .tab = 0,
    .namePlaceholderKey = "plate",
    .emptyNameKey = "plate_cannot_be_null",
    .loginType = "1",
    .rememberedLoginType = 1,
    .wrongNameOrPasswordKey = "plate_or_password_error",
    .replyInfoKey = "deviceInfo",
    .loadsDeviceList = false,
};

// The reply's "userInfo" supplies a "userID", and a "GetDeviceList" request follows before the
// transition.
const SignInTwin kSignInByUserName{
    .className = "LoginByUserNameViewController",
    .tab = 1,
    .namePlaceholderKey = "username",
    .emptyNameKey = "username_cannot_be_null",
    .loginType = "0",
    .rememberedLoginType = 0,
    .wrongNameOrPasswordKey = "username_or_password_error",
    .replyInfoKey = "userInfo",
    .loadsDeviceList = true,
};

// Prints the twin's class name, tab, login type, reply key and whether it loads the device list.
std::ostream& operator<<(std::ostream& out, const SignInTwin& t) {
  return out << "SignInTwin{" << t.className << ", tab " << t.tab << ", LoginType " << t.loginType
             << ", " << t.replyInfoKey << (t.loadsDeviceList ? ", loads the device list" : "")
             << "}";
}

namespace {

// Posted after a map choice; each sign-in screen observes it from viewDidLoad.
constexpr const char* kShowMapType = "showMapType";
// The transition both successful sign-in paths perform.
constexpr const char* kLoginTransition = "identifier_login";

// Looks up the key in the localized text tables and shows the result as a toast.
void toast(std::string_view key) {
  Toast::show(localizedString(std::string(key)), 50, 3.0);
}

void synchronize(const char* what) {
  if (!prefs::synchronize())
    log(std::string("sign-in: the settings could not be written (") + what + ")");
}

std::string withoutHttpPrefixes(std::string host) {
  static constexpr std::string_view kPrefix = "http://";
  for (size_t at; (at = host.find(kPrefix)) != std::string::npos;) host.erase(at, kPrefix.size());
  return host;
}

}  // namespace

// One server discovery: its own reply buffer, the host it asked and whether the sign-in waits for
// it, so that a quiet refresh and a later discovery never mix their replies. Holds the screen until
// the connection ends, as a connection holds its delegate.
class LoginByViewController::Discovery final : public HttpConnectionDelegate {
 public:
  Discovery(std::shared_ptr<LoginByViewController> screen, std::string host, bool foreground)
      : screen_(std::move(screen)), host_(std::move(host)), foreground_(foreground) {}

  // Each new response clears what earlier ones left, so the buffer holds only the last response's
  // body.
  void httpDidReceiveResponse(const HttpResponse& response) override {
    status_ = response.status;
    webData_.clear();
  }
  void httpDidReceiveData(std::string_view piece) override { webData_.append(piece); }
  void httpDidFinish() override {
    // The screen is moved out so that finish and failure report at most once, and the screen is
    // released when the connection ends; a later callback finds it null.
    auto screen = std::move(screen_);
    if (!screen) return;
    // An error page is no endpoint, whatever it holds.
    if (status_ < 200 || status_ > 299) {
      log("discovery: HTTP status " + std::to_string(status_));
      return screen->discoveryFailed(foreground_);
    }
    screen->discoveryFinished(host_, foreground_, webData_);
  }
  void httpDidFail(const std::string& error) override {
    log("discovery: " + error);
    auto screen = std::move(screen_);
    if (screen) screen->discoveryFailed(foreground_);
  }

 private:
  std::shared_ptr<LoginByViewController> screen_;
  std::string host_;
  bool foreground_;
  int status_ = 0;  // of the last response
  std::string webData_;
};

LoginByViewController::LoginByViewController(const SignInTwin& twin) : twin_(twin) {}

// The observer lambda captures a raw this, so it must be removed before the screen goes.
LoginByViewController::~LoginByViewController() {
  NotificationCenter::shared().removeObserver(this);
}

void LoginByViewController::declareBindings(Bindings& b) {
  ViewController::declareBindings(b);
  b.outlet("uiTextField_Server", uiTextField_Server)
      .outlet("uiTextFileld_UserName", uiTextFileld_UserName)
      .outlet("uiTextField_Password", uiTextField_Password)
      .outlet("uiButton_Remember", uiButton_Remember)
      .outlet("uiLabel_remember", uiLabel_remember)
      .outlet("uiButton_Login", uiButton_Login)
      .outlet("map_select_Btn", map_select_Btn)
      .outlet("tableView", tableView)
      .outlet("uiButton_SMS", uiButton_SMS)
      .outlet("uiButton_Reg", uiButton_Reg)
      .action("doLogin:", this, &LoginByViewController::doLogin)
      .action("doRemember:", this, &LoginByViewController::doRemember)
      .action("doReg:", this, &LoginByViewController::doReg)
      .action("map_select_Action:", this, &LoginByViewController::map_select_Action)
      .action("viewTapped:", this, &LoginByViewController::viewTapped);
}

// ---- Set-up ----

void LoginByViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  const DeviceFacts& facts = DeviceFacts::current();
  const std::string language = facts.firstLanguage();

  // From OS 7 on the content starts under the bars; the map back-ends the list offers.
  if (facts.osVersion >= 7.0) extendedLayoutNone = true;
  mapArr = {localizedString("baidu_map"), localizedString("gaode_map")};

  // The host of the last discovery, as typed then.
  if (auto server = prefs::readText(keys::kServer); server && !server->empty())
    uiTextField_Server->setText(*server);

  // Remembered credentials fill the fields only on the tab of the kind of sign-in they are for.
  if (prefs::readBoolean(keys::kRemember) &&
      prefs::readInteger(keys::kLoginType) == twin_.rememberedLoginType) {
    // doRemember toggles the checkbox, so the box is on only if it started off; this runs once per
    // load.
    doRemember(uiButton_Remember.get());
    uiTextFileld_UserName->setText(prefs::readText(keys::kUsername).value_or(""));
    uiTextField_Password->setText(prefs::readText(keys::kPassword).value_or(""));
  }

  // A tap anywhere puts the keyboard away; titles and placeholders.
  auto tap = std::make_shared<TapGestureRecognizer>();
  tap->addTarget(this, &LoginByViewController::viewTapped);
  tap->setCancelsTouchesInView(false);
  view()->addGestureRecognizer(tap);
  uiButton_Login->setTitle(localizedString("login"));
  uiTextFileld_UserName->setPlaceholder(localizedString(std::string(twin_.namePlaceholderKey)));
  uiTextField_Password->setPlaceholder(localizedString("password"));
  uiTextField_Password->setSecureTextEntry(true);
  uiLabel_remember->setText(localizedString("remember"));
  uiTextField_Server->setPlaceholder(localizedString("server"));
  uiButton_SMS->setTitle(localizedString("Resume_SMS"));
  uiButton_Reg->setTitle(localizedString("reg"));

  // The registration text message is for Chinese phones only.
  if (language.find("zh-") == std::string::npos) {
    uiButton_Reg->setHidden(true);
    uiButton_SMS->setFrame(Rect(41, 380, 240, 40));
  }

  // The map back-end list, shown while the choice is open.
  tableView->setDataSource(this);
  tableView->setTableDelegate(this);
  tableView->setRowHeight(40);
  // The list is hidden unless isShow is set; map_select_Action flips it.
  tableView->setHidden(!isShow);
  tableView->reloadData();

  // The back-end picked in the list, else the one of the phone's language.
  auto picked = prefs::readText(keys::kMapTypeLogin);
  long long mapType = prefs::readInteger(keys::kMapType);
  // A stored back-end counts only if it was picked in the list and is 1 or 2. Otherwise the
  // language decides: an empty language or "zh-Hans" gives 2, and "zh-Hant-TW" or "en-GB" give 1;
  // the default is written back.
  if (picked && !picked->empty() && (mapType == 1 || mapType == 2)) {
    setMapTitle(mapType);
  } else {
    bool chinese = language.empty() || language.find("zh-hans") != std::string::npos ||
                   language.find("zh-Hans") != std::string::npos;
    mapType = chinese ? 2 : 1;
    prefs::writeInteger(keys::kMapType, mapType);
    setMapTitle(mapType);
  }

  // A choice made on the other sign-in tab shows here too.
  NotificationCenter::shared().addObserver(this, kShowMapType,
                                           [this](const Notification&) { showMapType(); });
}

void LoginByViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  // Once after each sign-out: the fields forget the last credentials.
  if (prefs::readBoolean(keys::kLoginOut2)) {
    prefs::writeBoolean(keys::kLoginOut2, false);
    synchronize("after sign-out");
    uiTextFileld_UserName->setText("");
    uiTextField_Password->setText("");
    uiTextField_Server->setText(prefs::readText(keys::kServer).value_or(""));
  }
}

void LoginByViewController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  EdgeInsets insets = map_select_Btn->contentEdgeInsets();
  insets.left = 16;
  map_select_Btn->setContentEdgeInsets(insets);
}

void LoginByViewController::viewTapped(GestureRecognizer*) {
  // Only direct subviews that are text fields are told to end editing; fields nested deeper are
  // not reached.
  for (const auto& sub : view()->subviews())
    if (dynamic_cast<TextField*>(sub.get())) sub->endEditing(true);
}

void LoginByViewController::doRemember(Control*) {
  // The tag holds the checkbox state, 1 for on and 0 for off; signInReplied reads it to decide
  // whether to remember.
  uiButton_Remember->setTag(uiButton_Remember->tag() == 1 ? 0 : 1);
  uiButton_Remember->setBackgroundImage(
      Image::named(uiButton_Remember->tag() == 1 ? "checkbox_on.png" : "checkbox_off.png"));
}

// ---- Map back-end ----

void LoginByViewController::setMapTitle(long long mapType) {
  // 1 shows the "gaode_map" text and any other value "baidu_map", matching didSelectRow, which
  // maps row 0 ("baidu_map") to 2.
  map_select_Btn->setTitle(localizedString(mapType == 1 ? "gaode_map" : "baidu_map"));
}

void LoginByViewController::showMapType() {
  setMapTitle(prefs::readInteger(keys::kMapType));
}

void LoginByViewController::map_select_Action(Control*) {
  isShow = !isShow;
  tableView->setHidden(!isShow);
}

int LoginByViewController::numberOfRows(TableView&, int) {
  return static_cast<int>(mapArr.size());
}

std::shared_ptr<TableViewCell> LoginByViewController::cellForRow(TableView& table,
                                                                 const IndexPath& path) {
  auto cell = table.dequeueReusableCell("cell");
  // Rows past mapArr still get a cell, just without text.
  if (!cell) cell = std::make_shared<TableViewCell>(CellStyle::Default, "cell");
  if (path.row >= 0 && path.row < static_cast<int>(mapArr.size()))
    cell->textLabel().setText(mapArr[static_cast<size_t>(path.row)]);
  // The list hangs under the back-end button: its rows in the button's font, so they fit.
  cell->textLabel().setFont(Font::system(15));
  return cell;
}

void LoginByViewController::didSelectRow(TableView&, const IndexPath& path) {
  // Row 0 is the map kit (2), row 1 the system map (1).
  long long mapType = path.row == 0 ? 2 : 1;
  // Row 0 gives 2 and any other row gives 1.
  prefs::writeInteger(keys::kMapType, mapType);
  setMapTitle(mapType);
  isShow = false;
  tableView->setHidden(true);
  // Marks the back-end as picked, so later loads keep it instead of the language default.
  prefs::writeText(keys::kMapTypeLogin, "1");
  synchronize("map back-end");
  NotificationCenter::shared().post(kShowMapType);
}

// ---- Sign-in ----

void LoginByViewController::doLogin(Control*) {
  // Every field must hold something.
  if (uiTextField_Server->text().empty()) return toast("server_cannot_be_null");
  // The fields are checked in order, so only the first empty one is reported.
  if (uiTextFileld_UserName->text().empty()) return toast(twin_.emptyNameKey);
  if (uiTextField_Password->text().empty()) return toast("password_cannot_be_null");

  // The same host as last time (as typed): sign in at once, refresh the endpoint afterwards.
  auto server = prefs::readText(keys::kServer);
  if (server && !server->empty() && *server == uiTextField_Server->text()) {
    getServerPath = false;
    startSignIn();
  } else {
    getServerPath = true;
  }
  // Discovery runs either way: in front for a new host, quietly for the stored one.
  startDiscovery();
}

void LoginByViewController::startDiscovery() {
  std::string host = withoutHttpPrefixes(uiTextField_Server->text());
  uiTextField_Server->setText(host);
  // The mode is captured now, so a later doLogin that changes getServerPath cannot change how this
  // discovery reports.
  const bool foreground = getServerPath;
  if (foreground) LoadingView::sharedInstance().showWithMessage(localizedString("loging"));

  HttpRequest request;
  request.url = "http://" + host + "/getapp.aspx";
  request.method = "GET";
  request.timeout = kDiscoveryTimeOut;
  request.bodyCap = kDiscoveryBodyCap;
  request.maxRedirects = kDiscoveryRedirects;
  auto discovery = std::make_shared<Discovery>(
      std::static_pointer_cast<LoginByViewController>(sharedController()), host, foreground);
  // The connection holds the Discovery, which holds the screen until the connection ends.
  auto connection = HttpTransport::shared().open(request, discovery);
  if (!connection) {
    log("discovery: no connection could be made");
    if (foreground) {
      LoadingView::sharedInstance().hidden();
      toast("waring_internet_error");
    }
  }
}

void LoginByViewController::discoveryFinished(const std::string& host, bool foreground,
                                              const std::string& body) {
  // The endpoint: UTF-8 of more than 4 characters that is an http or https address.
  auto length = utf8TextLength(body);
  // utf8TextLength yields nothing for text that is not valid UTF-8, which fails here. The whole
  // body is stored as the endpoint. The host is stored only on success, so a failed new host
  // leaves the old host and endpoint in place.
  if (length && *length > 4 && isHttpUrl(body)) {
    prefs::writeText(keys::kServer, host);
    prefs::writeText(keys::kServerUrl, body);
    synchronize("discovered endpoint");
    log(foreground ? "discovery: endpoint found" : "discovery: endpoint refreshed");
    // A quiet refresh does not start sign-in, because doLogin already did.
    if (foreground) startSignIn();
    return;
  }
  log("discovery: the reply is no endpoint");
  discoveryFailed(foreground);
}

void LoginByViewController::discoveryFailed(bool foreground) {
  // A quiet failure shows nothing; the sign-in already under way uses the endpoint stored before.
  if (!foreground) return;
  LoadingView::sharedInstance().hidden();
  toast("waring_internet_error");
}

void LoginByViewController::startSignIn() {
  LoadingView::sharedInstance().showWithMessage(localizedString("loging"));
  // Order: name, password, login type text, push token, project, GMT offset. Missing stored values
  // are sent as empty text.
  sendRequest(Action::LoginByIphone,
              {uiTextFileld_UserName->text(), uiTextField_Password->text(),
               std::string(twin_.loginType), prefs::readText(keys::kPToken).value_or(""), kProject,
               prefs::readText(keys::kSysGMT).value_or("")},
              self(), kTagSignIn);
}

void LoginByViewController::WebServiceGetCompleted(WebService& request) {
  // The indicator is hidden for every reply. A device-list tag is ignored on the plate twin, which
  // never sends one.
  LoadingView::sharedInstance().hidden();
  const std::string_view text = request.resultText();
  if (request.tag() == kTagSignIn) {
    signInReplied(text);
  } else if (request.tag() == kTagDeviceList && twin_.loadsDeviceList) {
    deviceListReplied(text);
  }
}

void LoginByViewController::signInReplied(std::string_view text) {
  JsonReply reply = readJsonReply(text);
  if (reply.outcome == ReplyOutcome::Ignored) return;
  // Every failure except an ignored reply is reported as a wrong name or password.
  if (!reply.ok()) return toast(twin_.wrongNameOrPasswordKey);

  const JsonView info = reply.json[twin_.replyInfoKey];
  // The alarm switches (the default when the reply has none).
  const WarnString warn = WarnString::fromSignIn(info["warnStr"]);
  prefs::writeBoolean(keys::kAlarmAlert, warn.on[WarnString::AlertOnPhone]);
  prefs::writeBoolean(keys::kAlertSound, warn.on[WarnString::AlertSound]);
  prefs::writeBoolean(keys::kAlertVibration, warn.on[WarnString::AlertVibration]);
  prefs::writeText(keys::kAlarmset, warn.statusFilter());
  prefs::writeText(keys::kAlarmset2, warn.text());

  if (twin_.loadsDeviceList) {
    prefs::writeInteger(keys::kUserId, info["userID"].integer());
  } else {
    // Signed in to one device: no account, and that device is the selection. No list of an
    // earlier sign-in stays: the device list is empty until its tab loads it.
    Config::sharedInstance().setDeviceList({});
    prefs::writeInteger(keys::kUserId, -1);
    prefs::writeInteger(keys::kSelectedDevice, info["deviceID"].integer());
    prefs::writeText(keys::kSelectedDeviceName, info["deviceName"]);
    prefs::writeNumber(keys::kModel, info["model"].integer());
    prefs::writeText(keys::kSendCommand, info["sendCommand"]);
  }
  prefs::writeText(keys::kTimeZone, info["timeZone"]);
  // A password the credential store cannot keep now is not remembered: the next start would fill
  // in this name with an older password.
  const bool passwordKept = prefs::writeText(keys::kPassword, uiTextField_Password->text());
  prefs::writeBoolean(keys::kRemember, uiButton_Remember->tag() == 1 && passwordKept);
  prefs::writeInteger(keys::kLoginType, integerValue(twin_.loginType));
  prefs::writeInteger(keys::kViewType, info["test"].integer());
  prefs::writeText(keys::kUsername, uiTextFileld_UserName->text());
  synchronize("signed in");
  log(std::string("sign-in: signed in by ") + (twin_.loadsDeviceList ? "user name" : "plate"));

  // The plate twin takes the transition at once.
  if (!twin_.loadsDeviceList) {
    performSegue(kLoginTransition, this);
    return;
  }
  // Shown again because WebServiceGetCompleted hid it before this reply was read.
  LoadingView::sharedInstance().show();
  sendRequest(Action::GetDeviceList, deviceListParameters(), self(), kTagDeviceList);
}

void LoginByViewController::deviceListReplied(std::string_view text) {
  JsonReply reply = readJsonReply(text);
  if (reply.outcome == ReplyOutcome::Ignored) return;
  // The screen stays on sign-in, although the sign-in settings are already written. "NothingFound"
  // means the account has no devices.
  if (!reply.ok())
    return toast(reply.outcome == ReplyOutcome::NothingFound ? "nodevice" : "getdataerror");

  Config::sharedInstance().setDeviceList(readRecords<DeviceListEntry>(reply.json["arr"]));
  // The reply is released before the list is used.
  reply = JsonReply();  // the reply is let go before the main screens open
  keepOrSelectFirstDevice(Config::sharedInstance().deviceList());
  synchronize("device list");
  performSegue(kLoginTransition, this);
}

// ---- Registration text message ----

void LoginByViewController::doReg(Control*) {
  // The dialog carries two text fields, and this screen is its delegate; the reference is kept
  // until a button is clicked.
  alertTwoText = std::make_shared<SMSDeviceCommandTwoText>(
      localizedString("reg"), "", this, localizedString("confirm"),
      std::vector<std::string>{localizedString("cancel")});
  alertTwoText->text1->setPlaceholder(localizedString("Device_Password"));
  alertTwoText->text2->setPlaceholder(localizedString("devicephone"));
  alertTwoText->show();
}

void LoginByViewController::alertViewClickedButton(AlertView& alert, int buttonIndex) {
  // Other alerts are ignored. Moving the dialog out leaves alertTwoText null whichever button was
  // clicked.
  if (!alertTwoText || &alert != alertTwoText.get()) return;
  auto shown = std::move(alertTwoText);
  if (buttonIndex != 0) return;  // "cancel"
  // These references point into shown, which stays alive until the method returns.
  const std::string& password = shown->text1->text();
  const std::string& phone = shown->text2->text();
  if (password.empty() || phone.empty()) {
    // Either field empty shows a fresh, empty dialog.
    doReg(nullptr);  // again, empty
    return;
  }
  // On a phone that cannot send texts, nothing happens and nothing is shown.
  if (!MessageComposeViewController::canSendText()) return;
  auto composer = std::make_shared<MessageComposeViewController>();
  // The message goes to the entered phone number. With password 1234 and phone 555, the body is
  // "pw,1234,zx,555".
  composer->setBody("pw," + password + ",zx," + phone);
  composer->setRecipients({phone});
  composer->setMessageComposeDelegate(this);
  presentViewController(composer, true);
}

void LoginByViewController::messageComposeViewController(MessageComposeViewController& controller,
                                                         MessageComposeResult result) {
  log("Message " + describe(result));
  // The composer is dismissed whatever the result; the result is only logged.
  controller.dismissViewController(true);
}

std::ostream& operator<<(std::ostream& out, const LoginByViewController& c) {
  // Prints the twin, the server and name fields and the checkbox tag; the password is left out.
  out << c.className() << "{" << c.twin();
  if (c.uiTextField_Server) out << ", server \"" << c.uiTextField_Server->text() << "\"";
  if (c.uiTextFileld_UserName) out << ", name \"" << c.uiTextFileld_UserName->text() << "\"";
  if (c.uiButton_Remember) out << ", remember " << c.uiButton_Remember->tag();
  return out << ", list " << (c.isShow ? "open" : "closed")
             << (c.getServerPath ? ", waits for discovery" : "") << "}";
}

void registerSignInScreens() {
  // Each screen is registered under its twin's class name, so both the storyboard and the twin use
  // the same name.
  ControllerRegistry::add<LoginByCarNoViewController>(std::string(kSignInByPlate.className));
  ControllerRegistry::add<LoginByUserNameViewController>(std::string(kSignInByUserName.className));
}

}  // namespace tracker
