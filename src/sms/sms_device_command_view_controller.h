#pragma once

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "sms/command_device.h"
#include "store/db_helper.h"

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
// are read once, when the screen loads. A tapped row stays selected and is handed to
// commandSend.
class SMSDeviceCommandViewController : public platform::TableViewController,
                                       public platform::TableViewDataSource {
 public:
  std::string className() const override { return "SMSDeviceCommandViewController"; }
  void declareBindings(platform::Bindings& table) override;
  void viewDidLoad() override;

  std::string type;
  CommandDevice device;
  std::vector<std::string> commandList;
  std::map<std::string, std::string> commandDictionary;  // key -> localized title
  std::map<std::string, std::string> httpDictionary;     // key -> platform command
  std::vector<std::string> timeZoneList;
  std::vector<std::string> languageList;
  std::vector<std::string> modelList;
  std::vector<std::string> sosList;

  // Runs the command of `key` for the tracker; nothing yet.
  void commandSend(const std::string& key);
  void back();

  int numberOfRows(platform::TableView& table, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRow(platform::TableView& table,
                                                      const platform::IndexPath& path) override;
  void didSelectRow(platform::TableView& table, const platform::IndexPath& path) override;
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
