/*
 * Checks Deployment::load, which reads a JSON file of deployment values and refuses it with a
 * message naming the file and the failing key. Each test writes its own deployment.json into a
 * fresh temporary folder, starting from kValid and splicing one value in or out, and compares the
 * whole message. The fixture deletes the folder when the test ends.
 */
#include "service/deployment.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace tracker {
namespace {

struct DeploymentFiles : ::testing::Test {
  DeploymentFiles() {
    // mkdtemp replaces the six X characters in place with a unique name and creates the folder, so
    // the buffer must be a writable array.
    char folder[] = "/tmp/deployment-XXXXXX";
    EXPECT_TRUE(mkdtemp(folder));
    dir = folder;
  }
  // remove_all deletes the folder and every file in it, so nothing is left over between tests.
  ~DeploymentFiles() override { std::filesystem::remove_all(dir); }
  std::filesystem::path write(const std::string& text) {
    // Every write goes to the same file name and replaces the text written before.
    auto file = dir / "deployment.json";
    std::ofstream(file) << text;
    return file;
  }
  std::filesystem::path dir;
};

// A file that passes every check: seven keys, each a text of the shape load requires. The tests
// change one key at a time from this.
const char* const kValid =
    R"({"appName":"Tracker","serviceNamespace":"http://tracking.example/",)"
    R"("requestKey":"ABCD1234EFGH5","mapKitKey":"abcdefghijklmnopqrstuvwx",)"
    R"("smsModePassword":"123456","placeSearchHost":"places.example","naviAppScheme":"navimap"})";

TEST_F(DeploymentFiles, TheShippedFileIsValid) {
  // Loads the file the program ships with, not one written by the fixture.
  auto loaded = Deployment::load(Deployment::defaultFile());
  ASSERT_TRUE(loaded) << loaded;
  EXPECT_EQ(loaded->serviceNamespace.back(), '/');
  EXPECT_EQ(loaded->requestKey.size(), 13u);
}

TEST_F(DeploymentFiles, ReadsEveryValue) {
  auto loaded = Deployment::load(write(kValid));
  ASSERT_TRUE(loaded) << loaded;
  const auto& d = *loaded;
  EXPECT_EQ(d.appName, "Tracker");
  EXPECT_EQ(d.serviceNamespace, "http://tracking.example/");
  EXPECT_EQ(d.requestKey, "ABCD1234EFGH5");
  EXPECT_EQ(d.mapKitKey, "abcdefghijklmnopqrstuvwx");
  EXPECT_EQ(d.smsModePassword, "123456");
  EXPECT_EQ(d.placeSearchHost, "places.example");
  EXPECT_EQ(d.naviAppScheme, "navimap");
  std::ostringstream printed;
  printed << d;
  // The printed form is searched for the request key and password values, which must not appear in
  // it.
  EXPECT_EQ(printed.str().find("ABCD1234EFGH5"), std::string::npos) << "keys are never printed";
  EXPECT_EQ(printed.str().find("123456"), std::string::npos);
}

TEST_F(DeploymentFiles, NamesTheKeyThatIsMissingOrInvalid) {
  struct Case {
    const char* key;
    const char* value;  // JSON text replacing the key's value; null removes the key
    const char* error;  // expected at the end of the message
  };
  // Each case changes only one key, so the message must name that key.
  const Case cases[] = {
      {"requestKey", nullptr, "missing \"requestKey\""},
      {"requestKey", R"("abcd1234efgh5")",
       "\"requestKey\" must be 13 upper-case letters and digits"},
      {"requestKey", R"("ABCD1234EFGH")",
       "\"requestKey\" must be 13 upper-case letters and digits"},
      {"requestKey", "1234567890123", "\"requestKey\" must be a text"},
      {"serviceNamespace", R"("http://tracking.example")",
       "\"serviceNamespace\" must be an absolute URI ending in \"/\""},
      {"serviceNamespace", R"("tracking.example/")",
       "\"serviceNamespace\" must be an absolute URI ending in \"/\""},
      {"serviceNamespace", R"("http://a\"b/")",
       "\"serviceNamespace\" must be an absolute URI ending in \"/\""},
      {"serviceNamespace", R"("http://a/\r\nX: y/")",
       "\"serviceNamespace\" must be an absolute URI ending in \"/\""},
      {"mapKitKey", R"("abcdefghijklmnopqrstuvw")", "\"mapKitKey\" must be 24 letters and digits"},
      {"mapKitKey", R"("abcdefghijklmnopqrstuvw-")", "\"mapKitKey\" must be 24 letters and digits"},
      {"smsModePassword", R"("12345")", "\"smsModePassword\" must be six digits"},
      {"smsModePassword", R"("12345a")", "\"smsModePassword\" must be six digits"},
      {"placeSearchHost", R"("")", "\"placeSearchHost\" must be a host name"},
      {"placeSearchHost", R"("host/path")", "\"placeSearchHost\" must be a host name"},
      {"naviAppScheme", R"("1nav")", "\"naviAppScheme\" must be a URL scheme"},
      {"appName", R"("")", "\"appName\" must be a non-empty text"},
      {"appName", nullptr, "missing \"appName\""},
  };
  for (const auto& c : cases) {
    std::string text = kValid;
    // The character after the needle is the value's opening quote, the next quote closes the
    // value, and end is the comma or brace after that.
    std::string needle = std::string("\"") + c.key + "\":";
    size_t at = text.find(needle);
    size_t end = text.find_first_of(",}", text.find('"', at + needle.size() + 1));
    // The replacement is raw JSON text, so a case can put a number where a text belongs, or an
    // escaped quote or line break inside a text.
    if (c.value)
      text.replace(at + needle.size(), end - at - needle.size(), c.value);
    else
      text.erase(at, end - at + (text[end] == ',' ? 1 : 0));
    auto file = write(text);
    auto loaded = Deployment::load(file);
    EXPECT_FALSE(loaded) << c.key;
    // The message is the word deployment, the file path, a colon and then the key's own error.
    EXPECT_EQ(loaded.message(), "deployment " + file.string() + ": " + c.error) << text;
  }
}

// Every text has a length limit, checked before its shape; a long value is refused by its key,
// however long, and never matched character by character on the stack.
TEST_F(DeploymentFiles, OverLongValuesAreRefusedByTheirKey) {
  struct Case {
    const char* key;
    std::string value;
    const char* error;  // "" when the value is taken
  };
  // 1023 letters plus one three-byte sequence: accepted at 1024 and refused with one more letter,
  // so the limit counts characters, not bytes.
  const std::string name1024 = std::string(1023, 'a') + "\xE4\xB8\xAD";
  // The serviceNamespace cases are 7 characters for the scheme, 1016 n and the slash, 1024 in all,
  // then 1025 with one more n. The fixed-size keys report their shape error instead of the length
  // one, even at 100000 characters.
  const Case cases[] = {
      {"appName", name1024, ""},
      {"appName", name1024 + "b", "\"appName\" must be at most 1024 characters"},
      {"serviceNamespace", "http://" + std::string(1016, 'n') + "/", ""},
      {"serviceNamespace", "http://" + std::string(1017, 'n') + "/",
       "\"serviceNamespace\" must be at most 1024 characters"},
      {"serviceNamespace", "http://" + std::string(200000, 'n') + "/",
       "\"serviceNamespace\" must be at most 1024 characters"},
      {"placeSearchHost", std::string(300000, 'h'),
       "\"placeSearchHost\" must be at most 1024 characters"},
      {"naviAppScheme", std::string(1025, 's'),
       "\"naviAppScheme\" must be at most 1024 characters"},
      {"requestKey", "ABCD1234EFGH56", "\"requestKey\" must be 13 upper-case letters and digits"},
      {"mapKitKey", std::string(100000, 'k'), "\"mapKitKey\" must be 24 letters and digits"},
      {"smsModePassword", "1234567", "\"smsModePassword\" must be six digits"},
  };
  for (const auto& c : cases) {
    std::string text = kValid;
    // The needle ends at the opening quote, so only the text between the quotes is replaced; the
    // values hold no quote or backslash, so they go in unescaped.
    std::string needle = std::string("\"") + c.key + "\":\"";
    size_t at = text.find(needle) + needle.size();
    text.replace(at, text.find('"', at) - at, c.value);
    auto loaded = Deployment::load(write(text));
    // An empty error means the value must be accepted.
    if (*c.error == 0) {
      EXPECT_TRUE(loaded) << c.key << ": " << loaded.message();
    } else {
      EXPECT_FALSE(loaded) << c.key;
      EXPECT_EQ(loaded.message(),
                "deployment " + (dir / "deployment.json").string() + ": " + c.error)
          << c.key;
    }
  }
}

TEST_F(DeploymentFiles, UnreadableOrNotAnObject) {
  auto missing = Deployment::load(dir / "none.json");
  // A file that does not exist gets the message cannot be read.
  EXPECT_EQ(missing.message(), "deployment " + (dir / "none.json").string() + ": cannot be read");
  auto file = write("[1,2]");
  EXPECT_EQ(Deployment::load(file).message(),
            "deployment " + file.string() + ": not a JSON object");
  file = write("{\"appName\":");
  // An array and a cut-off object get the same message, so a file that fails to parse is also
  // reported as not a JSON object.
  EXPECT_EQ(Deployment::load(file).message(),
            "deployment " + file.string() + ": not a JSON object");
}

}  // namespace
}  // namespace tracker
