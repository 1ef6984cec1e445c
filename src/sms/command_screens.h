#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/services/message_compose.h"
#include "platform/ui/alerts.h"
#include "platform/ui/controls.h"
#include "platform/ui/view_controller.h"
#include "sms/command_device.h"
#include "sms/command_input.h"

namespace tracker {

// What the four command screens share: the record handed over by the key "device", the chrome
// with the screen's title, the confirm button (`doSave:`), and the sending rules of the menu. On
// the SMS path a sent message is logged under the screen's command key and the screen pops back
// to the menu once the composer has closed, whatever its result; on the platform path the reply
// is logged under the screen's command code and the screen stays.
class SMSDeviceCommandScreen : public platform::ViewController,
                               public platform::MessageComposeDelegate {
 public:
  void declareBindings(platform::Bindings& table) override;
  void viewDidLoad() override;

  CommandDevice device;
  std::shared_ptr<platform::Button> uiButton_OK;

  virtual void doSave(platform::Control* sender) = 0;
  void back();

  void messageComposeViewController(platform::MessageComposeViewController& controller,
                                    platform::MessageComposeResult result) override;

 protected:
  virtual std::string titleKey() const = 0;
  // The key logged for a sent SMS, and the code logged for a platform command.
  virtual std::string commandKey() const = 0;
  virtual std::string commandCode() const { return ""; }
  // Whether the input holds a password: the SMS log row then names the key, not the body.
  virtual bool holdsPassword() const { return false; }
  // Sends `body` on the SMS path, or `pair` on the platform path.
  void send(const std::string& body, const PlatformPair& pair);
  bool platformPath() const { return usesPlatformPath(device); }
};

// The rectangle geofence ("stockade"): two corners, each a latitude and a longitude.
class SMSDeviceCommandStockadeViewController : public SMSDeviceCommandScreen {
 public:
  std::string className() const override { return "SMSDeviceCommandStockadeViewController"; }
  void declareBindings(platform::Bindings& table) override;
  void viewDidLoad() override;
  void doSave(platform::Control* sender) override;

  std::shared_ptr<platform::TextField> uiTextField_Text1;
  std::shared_ptr<platform::TextField> uiTextField_Text2;
  std::shared_ptr<platform::TextField> uiTextField_Text3;
  std::shared_ptr<platform::TextField> uiTextField_Text4;

 protected:
  std::string titleKey() const override { return "Set_GEO_Fence"; }
  std::string commandKey() const override { return "stockade"; }
  std::string commandCode() const override { return "S21"; }
};

// The access point name ("apn"): name, user name and password; always an SMS.
class SMSDeviceCommandAPNViewController : public SMSDeviceCommandScreen {
 public:
  std::string className() const override { return "SMSDeviceCommandAPNViewController"; }
  void declareBindings(platform::Bindings& table) override;
  void viewDidLoad() override;
  void doSave(platform::Control* sender) override;

  std::shared_ptr<platform::TextField> uiTextField_Text1;
  std::shared_ptr<platform::TextField> uiTextField_Text2;
  std::shared_ptr<platform::TextField> uiTextField_Text3;

 protected:
  std::string titleKey() const override { return "Set_APN"; }
  std::string commandKey() const override { return "apn"; }
  bool holdsPassword() const override { return true; }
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

// The sleep mode ("SLP"): device password, interval ("5" when left empty) and mode. Type code
// "2" offers the vibration mode alone; every other type the time and the vibration modes. The
// word sent ("time" or "shock") is always the one of the mode shown.
class SMSDeviceCommandSLPViewController : public ModePickerScreen {
 public:
  std::string className() const override { return "SMSDeviceCommandSLPViewController"; }
  void declareBindings(platform::Bindings& table) override;
  void viewDidLoad() override;
  void doSave(platform::Control* sender) override;

  std::shared_ptr<platform::TextField> uiTextFiled_Password;
  std::shared_ptr<platform::TextField> uiTextField_Time;
  // The word each row of `modelList` sends.
  std::vector<std::string> modelWords;

 protected:
  std::string titleKey() const override { return "Set_Sleep_mode"; }
  std::string commandKey() const override { return "SLP"; }
  std::string commandCode() const override { return "S7116"; }
  bool holdsPassword() const override { return true; }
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
  std::string titleKey() const override { return "Shake_alarm"; }
  std::string commandKey() const override { return "vib"; }
  std::string commandCode() const override { return "S7109"; }
  std::string pickerTitle() const override { return ""; }
};

std::ostream& operator<<(std::ostream& out, const SMSDeviceCommandScreen& screen);

}  // namespace tracker
