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

// The selected device's details, presented modally from the home menu: eight rows of a caption
// and a value from "GetDeviceDetail" (tag 0), read once per presentation. The right button
// enters edit mode, where five of the values are text fields, and then saves them with
// "UpdateDevice" (tag 2): 2005 shows the typed values, 2003 and any other answer keep edit mode.
// A reply value that is absent, null or not a text shows as empty. Main thread only.
class DeviceInfoViewController : public platform::TableViewController, public RequestScreen {
 public:
  // One row: caption outlet and text key, value outlet, reply key, and for the five editable
  // rows the edit field's outlet (else nullptr).
  struct DetailRow {
    const char* captionOutlet;
    const char* captionKey;
    const char* valueOutlet;
    const char* replyKey;
    const char* fieldOutlet;
  };
  static const std::array<DetailRow, 8>& detailRows();

  std::string className() const override { return "DeviceInfoViewController"; }
  void declareBindings(platform::Bindings& table) override;

  // Chrome, the back and edit buttons, the captions, the edit fields hidden, then loadData.
  void viewDidLoad() override;
  // Sends "GetDeviceDetail" for the selected device with the busy indicator.
  void loadData();
  // Enters edit mode, or in edit mode sends "UpdateDevice" with the five fields' texts.
  void doSave();
  // Dismisses the screen (animated).
  void gotoBack();

  void WebServiceGetCompleted(WebService& request) override;

  bool isEdit() const { return isEdit_; }
  const std::array<std::shared_ptr<platform::Label>, 8>& values() const { return values_; }
  const std::array<std::shared_ptr<platform::TextField>, 8>& fields() const { return fields_; }

 private:
  void setRightButton(const std::string& imageName);
  void showFields(bool editing);
  void readDetails(const std::string& text);
  void readSaveReply(const std::string& text);

  bool isEdit_ = false;
  std::array<std::shared_ptr<platform::Label>, 8> captions_;
  std::array<std::shared_ptr<platform::Label>, 8> values_;
  std::array<std::shared_ptr<platform::TextField>, 8> fields_;  // null for the read-only rows
};
std::ostream& operator<<(std::ostream& out, const DeviceInfoViewController& controller);

}  // namespace tracker
