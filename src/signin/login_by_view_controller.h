#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/http.h"
#include "platform/services/message_compose.h"
#include "platform/ui/alerts.h"
#include "platform/ui/controls.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "service/web_service.h"
#include "widgets/request_screen.h"
#include "widgets/sms_device_command_two_text.h"

namespace tracker {

// What tells the two sign-in screens apart; everything else they do alike.
struct SignInTwin {
  std::string_view className;
  int tab;                                  // its tab in the sign-in tab bar
  std::string_view namePlaceholderKey;      // the name field's placeholder
  std::string_view emptyNameKey;            // toast when the name field is empty
  std::string_view loginType;               // "LoginType" sent with "LoginByIphone"
  long long rememberedLoginType;            // "loginType" under which remembered fields are filled
  std::string_view wrongNameOrPasswordKey;  // toast when the platform refuses the sign-in
  std::string_view replyInfoKey;            // the sign-in reply's record of what signed in
  bool loadsDeviceList;                     // loads the account's devices before the main tab bar
};
std::ostream& operator<<(std::ostream& out, const SignInTwin& twin);

// The twins' rows.
extern const SignInTwin kSignInByPlate;
extern const SignInTwin kSignInByUserName;

// One sign-in screen, told by its twin row: takes a host, finds the service endpoint on it (server
// discovery, "http://HOST/getapp.aspx") or uses the one stored for the same host and refreshes it
// quietly, signs in with "LoginByIphone", writes the sign-in keys and opens the main tab bar by
// "identifier_login". Also the map back-end list, remember-me, the registration text message and
// the clearing of the fields after a sign-out. The password is shown only as bullets, kept only in
// the credential store and never logged. Main thread only.
class LoginByViewController : public platform::ViewController,
                              public RequestScreen,
                              public platform::TableViewDataSource,
                              public platform::TableViewDelegate,
                              public platform::AlertViewDelegate,
                              public platform::MessageComposeDelegate {
 public:
  static constexpr int kTagSignIn = 0;
  static constexpr int kTagDeviceList = 1;
  // A discovery has ended within this many seconds or fails.
  static constexpr double kDiscoveryTimeOut = 60.0;
  // Bytes of a discovery reply: plenty for a URL; a longer reply is a failed discovery.
  static constexpr size_t kDiscoveryBodyCap = 4096;
  // Redirects a discovery follows, to http and https addresses only.
  static constexpr int kDiscoveryRedirects = platform::kHttpRedirectLimit;
  // "Project" of "LoginByIphone".
  static constexpr const char* kProject = "NORLEX";

  explicit LoginByViewController(const SignInTwin& twin);
  ~LoginByViewController() override;
  std::string className() const override { return std::string(twin_.className); }
  const SignInTwin& twin() const { return twin_; }

  // Outlets.
  std::shared_ptr<platform::TextField> uiTextField_Server;
  std::shared_ptr<platform::TextField> uiTextFileld_UserName;
  std::shared_ptr<platform::TextField> uiTextField_Password;
  std::shared_ptr<platform::Button> uiButton_Remember;  // tag 1 ticked, 0 not
  std::shared_ptr<platform::Label> uiLabel_remember;
  std::shared_ptr<platform::Button> uiButton_Login;
  std::shared_ptr<platform::Button> map_select_Btn;
  std::shared_ptr<platform::TableView> tableView;  // the map back-end list
  std::shared_ptr<platform::Button> uiButton_SMS;
  std::shared_ptr<platform::Button> uiButton_Reg;

  // The texts of "baidu_map" (row 0) and "gaode_map" (row 1).
  std::vector<std::string> mapArr;
  // Whether the map back-end list is open.
  bool isShow = false;
  // YES while the sign-in waits for a discovery; NO when the last discovery only refreshes.
  bool getServerPath = false;
  // The registration alert while it is shown.
  std::shared_ptr<SMSDeviceCommandTwoText> alertTwoText;

  void declareBindings(platform::Bindings& table) override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;

  // Actions.
  void doLogin(platform::Control* sender);
  void doRemember(platform::Control* sender);
  void doReg(platform::Control* sender);
  void map_select_Action(platform::Control* sender);
  void viewTapped(platform::GestureRecognizer* sender);
  // The "showMapType" notification: the back-end button shows the back-end of "mapType".
  void showMapType();

  // Service replies: "LoginByIphone" (tag 0) and "GetDeviceList" (tag 1).
  void WebServiceGetCompleted(WebService& request) override;

  // The map back-end list.
  int numberOfRows(platform::TableView& table, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRow(platform::TableView& table,
                                                      const platform::IndexPath& path) override;
  void didSelectRow(platform::TableView& table, const platform::IndexPath& path) override;

  // The registration alert and the composer it opens.
  void alertViewClickedButton(platform::AlertView& alert, int buttonIndex) override;
  void messageComposeViewController(platform::MessageComposeViewController& controller,
                                    platform::MessageComposeResult result) override;

 private:
  class Discovery;
  // Asks the host in the host field (without any "http://") for the endpoint.
  void startDiscovery();
  // `host` is the text that was asked; `foreground` is getServerPath when it was asked.
  void discoveryFinished(const std::string& host, bool foreground, const std::string& body);
  void discoveryFailed(bool foreground);
  void startSignIn();
  void signInReplied(std::string_view text);
  void deviceListReplied(std::string_view text);
  void setMapTitle(long long mapType);

  const SignInTwin& twin_;
};
std::ostream& operator<<(std::ostream& out, const LoginByViewController& controller);

// Registers the two sign-in screens with the screen graph's registry (idempotent).
void registerSignInScreens();

}  // namespace tracker
