// What clients store: geofences and device details.

#include "demo/support.h"

namespace demo::testing {
namespace {

// SaveGeofence parameters. A fence of "0" creates a new geofence and an existing id updates it.
// The defaults give a 200 m fence under account 1001.
Params save(const std::string& device, const std::string& fence, const std::string& name,
            const std::string& lat = "22.543100", const std::string& lng = "114.057900",
            const std::string& radius = "200", const std::string& user = "1001") {
  return {{"UserID", user}, {"DeviceID", device}, {"GeofenceName", name}, {"Lat", lat},
          {"Lng", lng},     {"Radius", radius},   {"GeofenceID", fence},  {"MapType", "Baidu"}};
}

Params list(const std::string& device) {
  return {{"DeviceID", device}, {"TimeZones", "8"}, {"MapType", "Baidu"}};
}

// Only the name and plate vary; the other contact fields are fixed and the user name is empty.
Params update(const std::string& id, const std::string& name, const std::string& plate) {
  return {{"DeviceID", id},    {"DeviceName", name},
          {"CarNum", plate},   {"PhoneNumbe", "13700000000"},
          {"CarUserName", ""}, {"CellPhone", "13600000000"}};
}

using DemoRecords = DemoTest;

TEST_F(DemoRecords, GeofencesAreKeptPerDevice) {
  // Before any save, the device has no geofences and gets 2002.
  EXPECT_EQ(call("GetGeofence", list("101")).result, R"({"state":2002})");
  std::string home = call("SaveGeofence", save("101", "0", "Home")).result;
  std::string work =
      call("SaveGeofence", save("101", "0", "Work", "22.540000", "113.953000", "500")).result;
  // A save answers with the new geofence id: a positive number, different for each fence.
  EXPECT_GE(std::stoll(home), 1);
  EXPECT_NE(home, work);
  auto j = json("GetGeofence", list("101"));
  // The list keeps creation order and returns every value as a string, as it was saved.
  EXPECT_EQ(
      j,
      nlohmann::json::parse(
          R"({"state":0,"geofences":[
      {"geofenceID":")" +
          home + R"(","fenceName":"Home","lat":"22.543100","lng":"114.057900","radius":"200"},
      {"geofenceID":")" +
          work + R"(","fenceName":"Work","lat":"22.540000","lng":"113.953000","radius":"500"}]})"));
  // Device 101's fences are invisible to device 102.
  EXPECT_EQ(call("GetGeofence", list("102")).result, R"({"state":2002})") << "another device's";

  // Update in place.
  EXPECT_EQ(
      call("SaveGeofence", save("101", home, "Home & <garden>", "22.5", "114.1", "350")).result,
      home);
  // On the wire the JSON text is XML character data.
  EXPECT_NE(call("GetGeofence", list("101")).body.find("Home &amp; &lt;garden&gt;"),
            std::string::npos);
  // Once parsed, the JSON gives back the plain name without XML escapes.
  auto updated = json("GetGeofence", list("101"));
  EXPECT_EQ(updated["geofences"][0]["fenceName"], "Home & <garden>");
  EXPECT_EQ(updated["geofences"][0]["radius"], "350");
  // The update replaced the fence in place and did not add a third.
  EXPECT_EQ(updated["geofences"].size(), 2u);

  // Delete: 1 the first time, 0 afterwards and for another device.
  EXPECT_EQ(call("DelGeofence", {{"GeofenceID", work}, {"DeviceID", "102"}}).result, "0");
  // Deleting through device 102 gave "0"; through the owning device the first deletion gives "1"
  // and any repeat gives "0".
  EXPECT_EQ(call("DelGeofence", {{"GeofenceID", work}, {"DeviceID", "101"}}).result, "1");
  EXPECT_EQ(call("DelGeofence", {{"GeofenceID", work}, {"DeviceID", "101"}}).result, "0");
  EXPECT_EQ(json("GetGeofence", list("101"))["geofences"].size(), 1u);
}

// Every case must answer "0": a missing field, a zero radius, an empty or 300-character name, an
// unknown fence id or device, or an account that does not own the device.
TEST_F(DemoRecords, GeofencesThatCannotBeSavedAnswerZero) {
  struct Case {
    const char* name;
    Params params;
  };
  const Case cases[] = {
      {"empty longitude", save("101", "0", "A", "22.5", "")},
      {"empty radius", save("101", "0", "A", "22.5", "114.0", "")},
      {"zero radius", save("101", "0", "A", "22.5", "114.0", "0")},
      {"empty name", save("101", "0", "")},
      {"unknown geofence", save("101", "424242", "A")},
      {"unknown device", save("999", "0", "A")},
      {"another account", save("101", "0", "A", "22.5", "114.0", "200", "1002")},
      {"name too long", save("101", "0", std::string(300, 'n'))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(call("SaveGeofence", c.params).result, "0");
  }
  // After a sign-in by plate the account id is -1.
  EXPECT_NE(call("SaveGeofence", save("101", "0", "A", "22.5", "114.0", "200", "-1")).result, "0");
}

// Twenty saves succeed on device 103, the 21st is refused, and the stored count stays at 20.
TEST_F(DemoRecords, ADeviceKeepsAtMostTwentyGeofences) {
  for (int i = 0; i < 20; ++i)
    ASSERT_NE(
        call("SaveGeofence", save("103", "0", std::string("F").append(std::to_string(i)))).result,
        "0")
        << i;
  EXPECT_EQ(call("SaveGeofence", save("103", "0", "one too many")).result, "0");
  EXPECT_EQ(json("GetGeofence", list("103"))["geofences"].size(), 20u);
}

// UpdateDevice answers 2005 on success, 2003 when the plate belongs to another device, 2002 for an
// unknown device and 1 for a 300-character name. The name is stored as given, special characters
// included.
TEST_F(DemoRecords, UpdateDeviceSavesOrRefusesAPlateInUse) {
  EXPECT_EQ(call("UpdateDevice", update("104", "Sedan <4> & Co", "粤B40444")).result,
            R"({"state":2005})");
  auto d = json("GetDeviceDetail", {{"DeviceID", "104"}, {"TimeZones", "8"}});
  EXPECT_EQ(d["name"], "Sedan <4> & Co");
  EXPECT_EQ(d["carNum"], "粤B40444");
  EXPECT_EQ(d["userName"], "");
  // The new name is what every list shows.
  auto devices = json("GetDeviceList", {{"ID", "1001"},
                                        {"PageNo", "1"},
                                        {"PageCount", "10000"},
                                        {"TypeID", "0"},
                                        {"IsAll", "true"},
                                        {"Language", "en"}});
  bool found = false;
  // Scans the account's full device list (page size 10000) for the new name.
  for (const auto& e : devices["arr"]) found = found || e["name"] == "Sedan <4> & Co";
  EXPECT_TRUE(found);

  // Another device's plate: 2003 and nothing changes.
  EXPECT_EQ(call("UpdateDevice", update("104", "Renamed", "粤B12345")).result, R"({"state":2003})");
  EXPECT_EQ(json("GetDeviceDetail", {{"DeviceID", "104"}, {"TimeZones", "8"}})["name"],
            "Sedan <4> & Co");
  // Its own plate, or none, is fine.
  EXPECT_EQ(call("UpdateDevice", update("104", "Renamed", "粤B40444")).result, R"({"state":2005})");
  // An empty plate is accepted.
  EXPECT_EQ(call("UpdateDevice", update("105", "Wang Fang", "")).result, R"({"state":2005})");
  EXPECT_EQ(call("UpdateDevice", update("999", "X", "")).result, R"({"state":2002})");
  EXPECT_EQ(call("UpdateDevice", update("104", std::string(300, 'x'), "")).result,
            R"({"state":1})");
}

// Sign-in by plate uses the device's current plate: the new plate signs in, and the old one gets
// state 1.
TEST_F(DemoRecords, ThePlateSignInFollowsAChangedPlate) {
  ASSERT_EQ(call("UpdateDevice", update("101", "Shuttle 01", "粤B99999")).result,
            R"({"state":2005})");
  auto login = [&](const std::string& name) {
    return json("LoginByIphone", {{"Name", name},
                                  {"Pass", "123456"},
                                  {"LoginType", "1"},
                                  {"AppID", ""},
                                  {"Project", "NORLEX"},
                                  {"GMT", "8:00"}})["state"];
  };
  EXPECT_EQ(login("粤B99999"), 0);
  EXPECT_EQ(login("粤B12345"), 1);
}

}  // namespace
}  // namespace demo::testing
