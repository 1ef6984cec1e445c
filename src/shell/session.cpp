#include "shell/session.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/app_delegate.h"
#include "platform/foundation/credentials.h"
#include "platform/foundation/device.h"
#include "platform/foundation/http.h"
#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"
#include "platform/maps/map_manager.h"
#include "platform/services/application_host.h"
#include "platform/services/web_page_loader.h"
#include "platform/ui/window.h"
#include "shell/options.h"
#include "store/config.h"
#include "widgets/loading_view.h"

namespace tracker::shell {

using namespace platform;

SessionSetup sessionSetupFrom(const Options& o) {
  SessionSetup setup;
  setup.dataDir = o.dataDir;
  setup.configFile = o.configFile;
  setup.language = o.language;
  setup.timeZone = o.timeZone;
  setup.osVersion = o.osVersion;
  setup.canSendText = o.canSendText;
  if (o.location) setup.location = Coordinate{o.location->first, o.location->second};
  setup.virtualTime = o.virtualTime;
  return setup;
}

Status prepareDataFolder(const std::filesystem::path& dir) {
  if (dir.empty()) return Status::failure("no data folder");
  std::error_code ec;
  if (!std::filesystem::exists(dir, ec)) {
    std::filesystem::create_directories(dir, ec);
    if (ec) return Status::failure("cannot make the data folder " + dir.string());
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ec);
  }
  if (!std::filesystem::is_directory(dir, ec))
    return Status::failure("the data folder " + dir.string() + " is not a folder");
  return Status::success();
}

namespace {

// Why a deployment file could not be read, when the file itself is the reason: a folder, an
// empty file or JSON that ends before it is complete. Empty when the file's content is the
// reason (the loader's message names the key then).
std::string configFileProblem(const std::filesystem::path& file) {
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) return file.string() + " is a folder, not a file";
  if (!std::filesystem::exists(file, ec)) return file.string() + " does not exist";
  auto size = std::filesystem::file_size(file, ec);
  if (!ec && size == 0) return file.string() + " is empty";
  // A deployment file is a few hundred bytes; a larger one is not cut short, only wrong.
  if (ec || size > (1u << 20)) return "";
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  std::string text = bytes.str();
  // JSON that fails only at its end was cut short (an interrupted copy or write).
  struct EndOfInput : nlohmann::json_sax<nlohmann::json> {
    size_t failedAt = 0;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception&) override {
      failedAt = position;
      return false;
    }
  } sax;
  if (!nlohmann::json::sax_parse(text, &sax) && sax.failedAt > text.size())
    return file.string() + " is cut short (its JSON ends before it is complete)";
  return "";
}

}  // namespace

Session::~Session() {
  stop();
}

Status Session::start(const SessionSetup& setup) {
  if (running_) return Status::failure("the client already runs");
  setup_ = setup;
  if (Status folder = prepareDataFolder(setup.dataDir); !folder.ok()) return folder;

  // The deployment values; an invalid one stops the client here.
  Deployment deployment;
  if (setup.deployment) {
    deployment = *setup.deployment;
    if (Status valid = deployment.validate(); !valid.ok()) return valid.withContext("deployment");
  } else {
    if (std::string problem = configFileProblem(setup.configFile); !problem.empty())
      return Status::failure("--config: " + problem);
    auto loaded = Deployment::load(setup.configFile);
    if (!loaded) return loaded.status();
    deployment = std::move(loaded).value();
  }
  Deployment::install(deployment);

  // The phone.
  DeviceFacts& facts = DeviceFacts::current();
  facts.osVersion = setup.osVersion;
  facts.preferredLanguages = {setup.language};
  facts.timeZone = setup.timeZone;
  facts.canSendText = setup.canSendText;
  facts.dataDir = setup.dataDir;

  // The stores of this installation, and a fresh process.
  SettingsStore::install(std::make_shared<SettingsStore>(setup.dataDir / "settings.json"));
  CredentialStore::install(
      setup.memoryCredentials
          ? makeMemoryCredentialStore()
          : makeSodiumCredentialStore(setup.dataDir, setup.credentialKeyInFolder
                                                         ? nullptr
                                                         : makeCredentialKeeper(setup.dataDir)));
  LoadingView::reset();
  Application::reset();
  ApplicationHost::reset();
  LocationFeed::reset();
  MapManager::resetKit();
  WebView::setLoader(httpWebPageLoader());
  Config::sharedInstance().setDeviceList({});
  Config::sharedInstance().setListHistory(nullptr);
  if (setup.location) LocationFeed::shared().update(*setup.location);

  // The clock: manual in virtual time.
  previousClock_ = RunLoop::main().clockPtr();
  if (setup.virtualTime) {
    manual_ = setup.clock ? setup.clock : std::make_shared<ManualClock>();
    RunLoop::main().setClock(manual_);
  } else {
    manual_.reset();
    if (previousClock_->isManual()) RunLoop::main().setClock(std::make_shared<SystemClock>());
  }

  // Launch.
  delegate_ = std::make_shared<AppDelegate>();
  auto& host = ApplicationHost::shared();
  host.setDelegate(delegate_);
  if (!host.launch()) {
    std::string why =
        delegate_->launchError().empty() ? "the client did not start" : delegate_->launchError();
    ApplicationHost::reset();
    Application::reset();
    delegate_.reset();
    RunLoop::main().setClock(previousClock_);
    previousClock_.reset();
    return Status::failure(why);
  }
  running_ = true;
  settleAfterAct();
  return Status::success();
}

void Session::stop() {
  if (!running_) return;
  running_ = false;
  ApplicationHost::shared().terminate();
  if (!SettingsStore::shared().synchronize()) log("settings: could not be written at exit");
  // Take the screens down so their timers stop with them.
  if (auto* w = window()) {
    if (auto* root = w->rootViewController(); root && root->presentedViewController())
      root->dismissViewController(false);
    w->setRootViewController(nullptr);
  }
  LoadingView::reset();
  Application::reset();
  ApplicationHost::reset();
  delegate_.reset();
  // Nothing of this session reaches the next one: its transfers, timers and deferred calls end.
  HttpTransport::install(makeCurlTransport(RunLoop::main()));
  RunLoop::main().cancelAll();
  if (previousClock_) RunLoop::main().setClock(previousClock_);
  previousClock_.reset();
}

void Session::settleAfterAct() {
  // In real time a person reads the dump after each act: let what the act sent come back first,
  // for a few seconds at most. Virtual time moves only by `wait`.
  if (manual_) {
    RunLoop::main().runDeferredCalls();
  } else {
    RunLoop::main().runUntil([] { return !RunLoop::main().ioBusy(); }, 5.0);
  }
}

Window* Session::window() const {
  return Application::shared().window().get();
}

ViewController* Session::topScreen() const {
  Window* w = window();
  return w ? w->topScreen() : nullptr;
}

}  // namespace tracker::shell
