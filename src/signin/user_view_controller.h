#pragma once

#include <array>
#include <memory>
#include <ostream>
#include <string>

#include "platform/ui/controls.h"
#include "platform/ui/view_controller.h"
#include "service/web_service.h"
#include "widgets/request_screen.h"

namespace tracker {

// The account details, presented modally from the home menu: six static rows of a caption and
// a value (customer name, login name, contact, phone, e-mail, address) filled from
// "GetUserInfo" (tag 0) once per presentation. Its back button dismisses it. Main thread only.
class UserViewController : public platform::TableViewController, public RequestScreen {
 public:
  // Each row: caption outlet, caption text key, value outlet, reply key.
  struct DetailRow {
    const char* captionOutlet;
    const char* captionKey;
    const char* valueOutlet;
    const char* replyKey;
  };
  static const std::array<DetailRow, 6>& detailRows();

  std::string className() const override { return "UserViewController"; }
  void declareBindings(platform::Bindings& table) override;

  // Chrome, the back button, the captions, then loadData.
  void viewDidLoad() override;
  // Sends "GetUserInfo" for the account with the busy indicator.
  void loadData();
  // Dismisses the screen (animated).
  void gotoBack();

  void WebServiceGetCompleted(WebService& request) override;

  const std::array<std::shared_ptr<platform::Label>, 6>& values() const { return values_; }

 private:
  std::array<std::shared_ptr<platform::Label>, 6> captions_;
  std::array<std::shared_ptr<platform::Label>, 6> values_;
};
std::ostream& operator<<(std::ostream& out, const UserViewController& controller);

}  // namespace tracker
