#pragma once

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "commands/command_device.h"
#include "commands/command_menu.h"
#include "platform/services/message_compose.h"
#include "platform/ui/alerts.h"
#include "platform/ui/controls.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "sms/sms_device_command_text.h"
#include "store/db_helper.h"
#include "widgets/sms_device_command_two_text.h"

namespace tracker {

// A row of the command menu (reuse identifier "identifier_DeviceCommandCell").
class SMSDeviceCommandCell : public platform::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "identifier_DeviceCommandCell";
  SMSDeviceCommandCell();
  std::string className() const override { return "SMSDeviceCommandCell"; }
  void declareBindings(platform::Bindings& table) override;
  static std::shared_ptr<SMSDeviceCommandCell> makeWithLabel();

  std::shared_ptr<platform::Label> uiLabel_Title;
};

// The command menu of one tracker: the keys of its type, menu kind (`type`: "0" or none Common,
// else General) and path (the record's length), titled from the vocabulary. `type` and `device`
// are read once, when the screen loads. A tapped row stays selected: every later report (dialog,
// picker, composer) acts for the key of the row selected at that moment; a service reply acts for
// the key it was sent for. A command opens as its rule says, then goes out as an SMS through the
// composer or as one "SendCommandByAPP"; each one that went out leaves a row in the command log.
class SMSDeviceCommandViewController : public platform::TableViewController,
                                       public platform::TableViewDataSource,
                                       public platform::AlertViewDelegate,
                                       public platform::TableAlertDataSource,
                                       public platform::TableAlertDelegate,
                                       public platform::MessageComposeDelegate {
 public:
  std::string className() const override { return "SMSDeviceCommandViewController"; }
  void declareBindings(platform::Bindings& table) override;
  void viewDidLoad() override;
  void prepareForSegue(platform::Segue& segue, platform::Object* sender) override;

  std::string type;
  CommandDevice device;
  std::vector<std::string> commandList;
  std::map<std::string, std::string> commandDictionary;  // key -> localized title
  std::map<std::string, std::string> httpDictionary;     // key -> platform command
  std::vector<std::string> timeZoneList;
  std::vector<std::string> languageList;
  std::vector<std::string> modelList;
  std::vector<std::string> sosList;
  // The input dialogs last shown.
  std::shared_ptr<SMSDeviceCommandText> alertText;
  std::shared_ptr<SMSDeviceCommandTwoText> alertTwoText;

  // Opens the command of `key`: its dialog, confirmation, picker or screen, or the composer.
  void commandSend(const std::string& key);
  void back();

  int numberOfRows(platform::TableView& table, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRow(platform::TableView& table,
                                                      const platform::IndexPath& path) override;
  void didSelectRow(platform::TableView& table, const platform::IndexPath& path) override;

  // Index 1 ("cancel") does nothing; any other proceeds with the current key.
  void alertViewClickedButton(platform::AlertView& alert, int buttonIndex) override;
  int tableAlertNumberOfRows(platform::TableAlert& alert, int section) override;
  std::shared_ptr<platform::TableViewCell> tableAlertCellForRow(
      platform::TableAlert& alert, const platform::IndexPath& path) override;
  void tableAlertDidSelectRow(platform::TableAlert& alert,
                              const platform::IndexPath& path) override;
  void messageComposeViewController(platform::MessageComposeViewController& controller,
                                    platform::MessageComposeResult result) override;

 private:
  // The key of the selected row; "" when none.
  std::string currentKey();
  bool platformPath() const { return usesPlatformPath(device); }
  void showDialog(const std::string& key, bool passwordError);
  void showPicker(const std::string& key);
  const std::vector<std::string>* pickerRows(const std::string& key) const;
  // Builds the command of `key` from `input` and sends it; false when the input makes none.
  bool send(const std::string& key, const CommandInput& input);
};
std::ostream& operator<<(std::ostream& out, const SMSDeviceCommandViewController& controller);

// A row of the command log (reuse identifier "identifier_LogCell").
class SMSDeviceLogCell : public platform::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "identifier_LogCell";
  SMSDeviceLogCell();
  std::string className() const override { return "SMSDeviceLogCell"; }
  void declareBindings(platform::Bindings& table) override;
  static std::shared_ptr<SMSDeviceLogCell> makeWithLabels();

  std::shared_ptr<platform::Label> uiLabel_Name;
  std::shared_ptr<platform::Label> uiLabel_TIme;
};

// "Records": the log rows of the tracker's serial number (`device` entry [3]), newest first by
// id, read once when the screen loads; each shows its command's title and the time it was sent.
class SMSDeviceLogViewController : public platform::TableViewController,
                                   public platform::TableViewDataSource {
 public:
  std::string className() const override { return "SMSDeviceLogViewController"; }
  void declareBindings(platform::Bindings& table) override;
  void viewDidLoad() override;

  CommandDevice device;
  std::vector<DBRow> list;
  std::map<std::string, std::string> commandDictionary;  // logged key -> localized title

  void back();

  int numberOfRows(platform::TableView& table, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRow(platform::TableView& table,
                                                      const platform::IndexPath& path) override;
};
std::ostream& operator<<(std::ostream& out, const SMSDeviceLogViewController& controller);

}  // namespace tracker
