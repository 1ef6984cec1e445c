#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "commands/command_device.h"
#include "platform/ui/alerts.h"
#include "platform/ui/containers.h"
#include "platform/ui/controls.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "store/db_helper.h"

namespace tracker {

// A row of the SMS home (reuse identifier "identifier_HomeCell"): a tracker's name and serial.
class SMSHomeCell : public platform::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "identifier_HomeCell";
  SMSHomeCell();
  std::string className() const override { return "SMSHomeCell"; }
  void declareBindings(platform::Bindings& table) override;
  // A cell with its labels made here, for a table without the prototype.
  static std::shared_ptr<SMSHomeCell> makeWithLabels();

  std::shared_ptr<platform::Label> uiLabel_DeviceName;
  std::shared_ptr<platform::Label> uiLabel_DeviceSearilNumber;
};

// The SMS home: the trackers of the local table "device" in the order added, re-read each time
// it is about to appear; a table that cannot be read shows no rows and the notice
// "Device_list_cannot_be_read". Edit mode deletes a tracker (its log rows stay). Its cells open
// the tracker menu by "identifier_Device" with the row's serial number. Main thread only.
class SMSHomeViewController : public platform::ViewController,
                              public platform::TableViewDataSource,
                              public platform::TableViewDelegate {
 public:
  std::string className() const override { return "SMSHomeViewController"; }
  void declareBindings(platform::Bindings& table) override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void prepareForSegue(platform::Segue& segue, platform::Object* sender) override;

  std::shared_ptr<platform::TableView> uiTableView_List;
  std::shared_ptr<platform::Button> uiButton_New;
  // The rows last read (id, name, devicetype, serialnumber, phonenumber).
  std::vector<DBRow> list;

  void refresh();
  void doEdit(platform::Object* sender);
  void back();

  int numberOfRows(platform::TableView& table, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRow(platform::TableView& table,
                                                      const platform::IndexPath& path) override;
  void commitEditingStyle(platform::TableView& table, platform::EditingStyle style,
                          const platform::IndexPath& path) override;
  bool implementsCommitEditingStyle() const override { return true; }

 private:
  void setEditItem(bool editing);
};
std::ostream& operator<<(std::ostream& out, const SMSHomeViewController& controller);

// The form that adds a tracker (no `device`) or edits one (`device` handed over by the key
// "device"; the serial number is shown but never changed). Refuses, in order: empty name,
// serial, SIM number, no type chosen; in add mode a serial number already stored. A tracker that
// cannot be written shows "Device_cannot_be_saved" and the form stays with its input.
class SMSNewDeviceViewController : public platform::ViewController,
                                   public platform::TableAlertDataSource,
                                   public platform::TableAlertDelegate {
 public:
  std::string className() const override { return "SMSNewDeviceViewController"; }
  void declareBindings(platform::Bindings& table) override;
  void viewDidLoad() override;

  std::shared_ptr<platform::TextField> uiTextField_DeviceName;
  std::shared_ptr<platform::TextField> uiTextField_DeviceSerialNumber;
  std::shared_ptr<platform::TextField> uiTextField_DevicePhoneNumber;
  std::shared_ptr<platform::Button> uiButton_DeviceType;
  std::shared_ptr<platform::Button> uiBUtton_OK;

  // The row to edit; empty when adding.
  CommandDevice device;
  // The texts of the five types, in the order of the codes 1 to 5.
  std::vector<std::string> deviceTypeList;
  // 0 none chosen, else the type code.
  int deviceType = 0;

  void doSelectDeviceType(platform::Control* sender);
  void doSave(platform::Control* sender);
  // 1 "Device_name_cannot_be_empty", 2 "IMEI_code_cannot_be_empty", 3 "SIM_No_cannot_be_empty",
  // 4 "Please_select_the_device_type", 5 "The_device_is_exists", any other kind no message.
  void showAlert(int kind);
  void back();

  int tableAlertNumberOfRows(platform::TableAlert& alert, int section) override;
  std::shared_ptr<platform::TableViewCell> tableAlertCellForRow(
      platform::TableAlert& alert, const platform::IndexPath& path) override;
  void tableAlertDidSelectRow(platform::TableAlert& alert,
                              const platform::IndexPath& path) override;
  void tableAlertDidDismiss(platform::TableAlert& alert, int buttonIndex) override;

 private:
  void showType();
};
std::ostream& operator<<(std::ostream& out, const SMSNewDeviceViewController& controller);

// The tracker menu: Common and General command menus, the edit form and the log, each handed
// the tracker's record. The record is read by `serialNumber` each time the screen is about to
// appear, or handed over by the key "device" (then used unchanged, with Edit disabled).
class SMSDeviceViewController : public platform::ViewController {
 public:
  std::string className() const override { return "SMSDeviceViewController"; }
  void declareBindings(platform::Bindings& table) override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void prepareForSegue(platform::Segue& segue, platform::Object* sender) override;

  std::shared_ptr<platform::Button> uiButton_CommonCommands;
  std::shared_ptr<platform::Button> uiButton_OrdinaryCommands;
  std::shared_ptr<platform::Button> uiButton_Edit;
  std::shared_ptr<platform::Button> uiButton_History;

  std::string serialNumber;
  CommandDevice device;

  void back();
};
std::ostream& operator<<(std::ostream& out, const SMSDeviceViewController& controller);

// A navigation stack that hands its `device` by the key "device" to the destination of every
// transition it performs.
class SMSDeviceNaviViewController : public platform::NavigationController {
 public:
  std::string className() const override { return "SMSDeviceNaviViewController"; }
  void declareBindings(platform::Bindings& table) override;
  void prepareForSegue(platform::Segue& segue, platform::Object* sender) override;

  CommandDevice device;
};

}  // namespace tracker
