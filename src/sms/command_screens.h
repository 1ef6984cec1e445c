#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "commands/command_device.h"
#include "commands/tracker_command.h"
#include "platform/services/message_compose.h"
#include "platform/ui/alerts.h"
#include "platform/ui/controls.h"
#include "platform/ui/view_controller.h"

namespace tracker {

// What the four command screens share: the record handed over by the key "device", and the row
// of the command table named by `commandKey()`, which gives the chrome's title, the placeholders
// of the screen's text fields, the SMS text and the platform pair; the confirm button
// (`doSave:`) sends the command built from the fields. On the SMS path a sent message is logged
// under the command's key and the screen pops back to the menu once the composer has closed,
// whatever its result; on the platform path the reply is logged under the platform command and
// the screen stays. A command the platform does not take is always an SMS.
class SMSDeviceCommandScreen : public platform::ViewController,
                               public platform::MessageComposeDelegate {
 public:
  void declareBindings(platform::Bindings& table) override;
  void viewDidLoad() override;

  CommandDevice device;
  std::shared_ptr<platform::Button> uiButton_OK;

  // Sends the command built from the typed texts.
  virtual void doSave(platform::Control* sender);
  void back();

  void messageComposeViewController(platform::MessageComposeViewController& controller,
                                    platform::MessageComposeResult result) override;

 protected:
  // The key of the screen's command in the command table.
  virtual std::string commandKey() const = 0;
  // The screen's text fields, in the order of the command's fields.
  virtual std::vector<platform::TextField*> textFields() const = 0;
  // The texts of `textFields()` as typed.
  CommandInput typedInput() const;
  // Sends the command built from `input` on the record's path.
  void send(const CommandInput& input);
};

// The rectangle geofence ("stockade"): two corners, each a latitude and a longitude.
class SMSDeviceCommandStockadeViewController : public SMSDeviceCommandScreen {
 public:
  std::string className() const override { return "SMSDeviceCommandStockadeViewController"; }
  void declareBindings(platform::Bindings& table) override;

  std::shared_ptr<platform::TextField> uiTextField_Text1;
  std::shared_ptr<platform::TextField> uiTextField_Text2;
  std::shared_ptr<platform::TextField> uiTextField_Text3;
  std::shared_ptr<platform::TextField> uiTextField_Text4;

 protected:
  std::string commandKey() const override { return "stockade"; }
  std::vector<platform::TextField*> textFields() const override;
};

// The access point name ("apn"): name, user name and password.
class SMSDeviceCommandAPNViewController : public SMSDeviceCommandScreen {
 public:
  std::string className() const override { return "SMSDeviceCommandAPNViewController"; }
  void declareBindings(platform::Bindings& table) override;

  std::shared_ptr<platform::TextField> uiTextField_Text1;
  std::shared_ptr<platform::TextField> uiTextField_Text2;
  std::shared_ptr<platform::TextField> uiTextField_Text3;

 protected:
  std::string commandKey() const override { return "apn"; }
  std::vector<platform::TextField*> textFields() const override;
};

// A command screen with a mode picker: the button `uiButton_Model` shows the chosen mode of
// `modelList` and `doSelect:` offers the list in a table alert titled `pickerTitle()`. Choosing a
// row shows it; dismissing the alert shows the chosen mode again.
class ModePickerScreen : public SMSDeviceCommandScreen,
                         public platform::TableAlertDataSource,
                         public platform::TableAlertDelegate {
 public:
  void declareBindings(platform::Bindings& table) override;
  void doSelect(platform::Control* sender);

  std::shared_ptr<platform::Button> uiButton_Model;
  // The chosen row of `modelList` plus 1.
  int model = 1;
  std::vector<std::string> modelList;

  int tableAlertNumberOfRows(platform::TableAlert& alert, int section) override;
  std::shared_ptr<platform::TableViewCell> tableAlertCellForRow(
      platform::TableAlert& alert, const platform::IndexPath& path) override;
  void tableAlertDidSelectRow(platform::TableAlert& alert,
                              const platform::IndexPath& path) override;
  void tableAlertDidDismiss(platform::TableAlert& alert, int buttonIndex) override;

 protected:
  // The picker alert's title, as shown.
  virtual std::string pickerTitle() const = 0;
  // Puts the chosen mode on the button; nothing when `model` names no row.
  void showModel();
};

// The sleep mode ("SLP"): device password, interval (kSleepIntervalWhenEmpty put in when left
// empty) and mode, one of the sleepModes of the record's type. The command goes out with the
// chosen mode's number, so the word the table sends for it ("time" or "shock") is always the one
// of the mode shown.
class SMSDeviceCommandSLPViewController : public ModePickerScreen {
 public:
  std::string className() const override { return "SMSDeviceCommandSLPViewController"; }
  void declareBindings(platform::Bindings& table) override;
  void viewDidLoad() override;
  void doSave(platform::Control* sender) override;

  std::shared_ptr<platform::TextField> uiTextFiled_Password;
  std::shared_ptr<platform::TextField> uiTextField_Time;
  // The number of the sleep mode each row of `modelList` offers.
  std::vector<int> modeNumbers;

 protected:
  std::string commandKey() const override { return "SLP"; }
  std::vector<platform::TextField*> textFields() const override;
  std::string pickerTitle() const override;
};

// The vibration alarm ("vib"): alarm mode (0 close, 1 SMS, 2 call, 3 SMS then call) and
// sensitivity; `model` runs 1 to 4.
class SMSDeviceCommandVIBViewController : public ModePickerScreen {
 public:
  std::string className() const override { return "SMSDeviceCommandVIBViewController"; }
  void declareBindings(platform::Bindings& table) override;
  void viewDidLoad() override;
  void doSave(platform::Control* sender) override;

  std::shared_ptr<platform::TextField> uiTextField_Time;

 protected:
  std::string commandKey() const override { return "vib"; }
  std::vector<platform::TextField*> textFields() const override;
  std::string pickerTitle() const override { return ""; }
};

std::ostream& operator<<(std::ostream& out, const SMSDeviceCommandScreen& screen);

}  // namespace tracker
