/*
 * Tests the tracker command-line entry point, trackerMain, by its exit status and what it prints:
 * 0 for a script that holds, for help and for version; 1 for a script line that fails; 2 for a bad
 * option, config, log path or screen graph. Most tests call trackerMain in-process through the
 * Tracker fixture, which gives each run its own data folder and virtual time and puts the
 * process-wide state back afterwards. One test forks the built program so that it can lower the
 * file-size limit. Another swaps standard input for a pipe and watches flushes to check that the
 * first screen is printed before any command is read.
 */
#include "shell/tracker_main.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <regex>
#include <sstream>
#include <thread>

#include "platform/foundation/credentials.h"
#include "platform/foundation/device.h"
#include "platform/foundation/log.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/text_tables.h"
#include "platform/ui/resources.h"
#include "platform/ui/window.h"
#include "service/deployment.h"
#include "support/scoped_foundation.h"
#include "support/temp_dir.h"

namespace tracker::shell {
namespace {

// Runs `tracker` in-process and puts the process-wide state back afterwards.
struct Tracker : ::testing::Test {
  // The scoped members are built in the order listed and destroyed in reverse, so each piece of
  // process-wide state is put back when the test ends.
  platform::ScopedDeviceFacts facts;
  platform::ScopedSettings settings;
  platform::ScopedCredentials credentials;
  ScopedDeployment deployment{Deployment::current()};
  platform::LogCapture log;
  test::TempDir dir;
  // Hold the standard output and error of the last run only; each run overwrites them.
  std::string out, err;

  // The temporary ofstream is flushed and closed at the end of the statement, so the file is
  // complete before its path is returned. Writing the same name again replaces the file.
  std::string write(const std::string& name, const std::string& text) {
    auto path = (dir.path() / name).string();
    std::ofstream(path) << text;
    return path;
  }
  // Takes args by value and puts the fixed options in front, so {"--help"} runs as {"--data-dir",
  // "<dir>/data", "--virtual-time", "--help"}.
  int run(std::vector<std::string> args) {
    std::ostringstream o, e;
    args.insert(args.begin(), {"--data-dir", (dir.path() / "data").string(), "--virtual-time"});
    int status = trackerMain(args, o, e);
    out = o.str();
    err = e.str();
    return status;
  }
};

TEST_F(Tracker, ScriptThatHoldsExitsZeroAndKeepsItsSettings) {
  // The blank line and the "#" line change nothing, and the line after quit would fail if it ran,
  // so exit status 0 also shows that quit stops the script.
  auto script = write("ok.txt",
                      "# first start\n"
                      "show\n"
                      "expect LoginViewController [tab 0 of 2]\n"
                      "\n"
                      "defaults fistStart\n"
                      "quit\n"
                      "expect this line is never run\n");
  EXPECT_EQ(run({"--script", script, "--time-zone", "Asia/Kathmandu"}), 0) << err;
  EXPECT_NE(out.find("fistStart = 1\n"), std::string::npos) << out;
  EXPECT_EQ(err, "");
  // Written at the clean exit.
  platform::SettingsStore file(dir.path() / "data" / "settings.json");
  // Kathmandu is five hours 45 minutes ahead of UTC, so the stored offset is "5:45" rather than a
  // whole number of hours.
  EXPECT_EQ(file.text("SysGMT"), "5:45");
  EXPECT_EQ(file.integer("loginType"), 1);
}

TEST_F(Tracker, MissingTextFailsTheScriptAtItsLine) {
  auto script = write("bad.txt", "show\n\nexpect Nothing like this\nshow\n");
  EXPECT_EQ(run({"--script", script}), 1);
  EXPECT_NE(err.find(script + ":3: expect: \"Nothing like this\" is not on the screen"),
            std::string::npos)
      << err;
  // It stopped there: one dump only.
  EXPECT_EQ(out.find("screen:"), out.rfind("screen:")) << out;
}

TEST_F(Tracker, FailingCommandStopsTheScript) {
  auto script = write("bad.txt", "tap uiButton_Nowhere\nshow\n");
  EXPECT_EQ(run({"--script", script}), 1);
  EXPECT_NE(err.find(":1: no control \"uiButton_Nowhere\" on the screen"), std::string::npos)
      << err;
  EXPECT_EQ(out, "");
}

TEST_F(Tracker, OptionAndStartFailuresExitTwo) {
  EXPECT_EQ(run({"--os-version", "x"}), 2);
  EXPECT_NE(err.find("--os-version"), std::string::npos);
  EXPECT_NE(err.find("usage: tracker"), std::string::npos);

  EXPECT_EQ(run({"--script", (dir.path() / "none.txt").string()}), 2);
  EXPECT_NE(err.find("cannot read"), std::string::npos) << err;

  auto config = write("deployment.json",
                      R"({"appName":"T","serviceNamespace":"http://t.example/",)"
                      R"("requestKey":"ABCD1234EFGH5","mapKitKey":"short",)"
                      R"("smsModePassword":"123456","placeSearchHost":"p","naviAppScheme":"n"})");
  // The config is rejected by its mapKitKey field. The check below requires that the message names
  // the key but never repeats its value.
  EXPECT_EQ(run({"--config", config, "--script", write("s.txt", "show\n")}), 2);
  EXPECT_NE(err.find("mapKitKey"), std::string::npos) << err;
  EXPECT_EQ(err.find("short"), std::string::npos) << "the value itself is never printed";

  // A serviceNamespace of more than 30000 characters is over the 1024-character limit the message
  // states.
  config =
      write("long.json", R"({"appName":"T","serviceNamespace":"http://)" + std::string(30000, 'n') +
                             R"(/","requestKey":"ABCD1234EFGH5","mapKitKey":)"
                             R"("ABCDEFGHIJKLMNOPQRSTUVWX","smsModePassword":"123456",)"
                             R"("placeSearchHost":"p","naviAppScheme":"n"})");
  EXPECT_EQ(run({"--config", config, "--script", write("s.txt", "show\n")}), 2);
  EXPECT_NE(err.find("\"serviceNamespace\" must be at most 1024 characters"), std::string::npos)
      << err;
}

TEST_F(Tracker, AConfigThatIsNoFileSaysWhatItIs) {
  std::filesystem::create_directories(dir.path() / "folder.json");
  std::string whole = R"({"appName":"T","serviceNamespace":"http://t.example/",)"
                      R"("requestKey":"ABCD1234EFGH5","mapKitKey":"ABCDEFGHIJKLMNOPQRSTUVWX",)"
                      R"("smsModePassword":"123456","placeSearchHost":"p","naviAppScheme":"n"})";
  struct Case {
    std::string config;
    std::string says;
  } cases[] = {
      {(dir.path() / "folder.json").string(), "is a folder, not a file"},
      {write("empty.json", ""), "is empty"},
      {write("cut.json", whole.substr(0, whole.size() / 2)), "is cut short"},
      {write("cut2.json", whole.substr(0, whole.size() - 1)), "is cut short"},
      {(dir.path() / "none.json").string(), "does not exist"},
  };
  auto script = write("s.txt", "show\n");
  for (const auto& c : cases) {
    EXPECT_EQ(run({"--config", c.config, "--script", script}), 2) << c.config;
    // Each failure message has the form "tracker: --config: PATH REASON".
    EXPECT_NE(err.find("tracker: --config: " + c.config + " " + c.says), std::string::npos) << err;
  }
  // A whole file starts the client.
  EXPECT_EQ(run({"--config", write("whole.json", whole), "--script", script}), 0) << err;
}

// Runs the `tracker` program with `args` in a child process whose files may grow to `limit` bytes
// at most; its standard error and how it ended.
struct Ended {
  std::string err;
  int status = 0;
};
// Returns status -1 with the text "no pipe" when the pipe cannot be made.
Ended runProgramWithFileSizeLimit(std::vector<std::string> args, rlim_t limit) {
  args.insert(args.begin(), TRACKER_PROGRAM);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int err[2];
  if (::pipe(err) != 0) return {"no pipe", -1};
  // O_CLOEXEC closes this descriptor at exec. The copy that dup2 puts on descriptor 1 does not
  // carry that flag, so the program's standard output stays open on /dev/null.
  int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  pid_t child = ::fork();
  if (child == 0) {
    // A signal that is ignored stays ignored across exec. Resetting SIGXFSZ to its default means
    // the program dies of the signal unless it handles the limit itself.
    std::signal(SIGXFSZ, SIG_DFL);
    rlimit fsize{};
    ::getrlimit(RLIMIT_FSIZE, &fsize);
    // Only the soft limit is lowered; the hard limit keeps the value getrlimit read.
    fsize.rlim_cur = limit;
    ::setrlimit(RLIMIT_FSIZE, &fsize);
    ::dup2(devNull, 1);
    ::dup2(err[1], 2);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(err[1]);
  ::close(devNull);
  Ended ended;
  char buffer[4096];
  for (ssize_t n; (n = ::read(err[0], buffer, sizeof buffer)) > 0;) ended.err.append(buffer, n);
  ::close(err[0]);
  ::waitpid(child, &ended.status, 0);
  return ended;
}

// Under a file-size limit (ulimit -f) a write fails as on a full disk: the client goes on, keeps
// the old file and says so, instead of being ended by SIGXFSZ.
TEST_F(Tracker, AFileSizeLimitFailsAWriteAsAFullDiskDoes) {
  const auto data = dir.path() / "data";
  std::filesystem::create_directories(data);
  const std::string old = "{\n  \"server\": \"old.example\"\n}\n";
  test::writeFile(data / "settings.json", old);
  auto ended = runProgramWithFileSizeLimit({"--data-dir", data.string(), "--virtual-time", "--log",
                                            "-", "--script", write("s.txt", "show\nquit\n")},
                                           64);
  // Checked first so that a death by SIGXFSZ is reported with its signal number instead of as a
  // bare failed exit.
  ASSERT_FALSE(WIFSIGNALED(ended.status)) << "ended by signal " << WTERMSIG(ended.status) << "\n"
                                          << ended.err;
  ASSERT_TRUE(WIFEXITED(ended.status));
  EXPECT_EQ(WEXITSTATUS(ended.status), 0) << ended.err;
  EXPECT_NE(ended.err.find("settings: could not write " + (data / "settings.json").string()),
            std::string::npos)
      << ended.err;
  // The refused write must leave the earlier settings file exactly as it was.
  EXPECT_EQ(test::readFile(data / "settings.json"), old);
}

TEST_F(Tracker, TheLogGoesToTheDataFolderUnlessToldOtherwise) {
  auto script = write("s.txt", "show\n");
  EXPECT_EQ(run({"--script", script}), 0) << err;
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "data" / "tracker.log"));
  EXPECT_EQ(err, "");

  auto elsewhere = dir.path() / "elsewhere.log";
  EXPECT_EQ(run({"--script", script, "--log", elsewhere.string()}), 0) << err;
  EXPECT_TRUE(std::filesystem::exists(elsewhere));

  // A log path inside a folder that does not exist stops the start with status 2.
  EXPECT_EQ(run({"--script", script, "--log", (dir.path() / "no" / "x.log").string()}), 2);
  EXPECT_NE(err.find("--log: cannot open"), std::string::npos) << err;
}

TEST_F(Tracker, ScreenGraphErrorNamesTheSceneAndTheOutlet) {
  // A copy of the resources whose graph names an outlet the sign-in tab bar does not have.
  auto resources = dir.path() / "resources";
  std::filesystem::create_directories(resources / "storyboard");
  std::filesystem::copy(platform::resourceDir() / "strings", resources / "strings",
                        std::filesystem::copy_options::recursive);
  std::filesystem::copy(platform::resourceDir() / "deployment.json", resources);
  // The sign-in tab bar's only tab, "plate", holds a label whose outlet no view of the client
  // provides.
  std::ofstream(resources / "storyboard" / "Storyboard.json") << R"({
    "initial": "login",
    "scenes": [
      {"id": "login", "class": "LoginViewController", "kind": "tabs", "tabs": ["plate"]},
      {"id": "plate", "class": "ViewController",
       "view": {"kind": "View", "subviews": [{"kind": "Label", "outlet": "uiLabel_nowhere"}]}}
    ]})";
  int status;
  {
    // Scoped to the block, so the normal resource folder is back before the assertions run.
    tracker::test::ScopedResourceDir scoped(resources);
    status = run({"--script", write("s.txt", "show\n")});
  }
  EXPECT_EQ(status, 2);
  EXPECT_NE(err.find("plate"), std::string::npos) << err;
  EXPECT_NE(err.find("uiLabel_nowhere"), std::string::npos) << err;
}

// Every graph the client ships is checked at start, as the first one is: one that a screen opens
// later and that lacks a view for an outlet stops the client at once, with a message (and a log
// line) that names the graph once, the scene's outlet with it.
TEST_F(Tracker, EveryShippedGraphIsCheckedAtStart) {
  // Matches a key such as "outlet": "x", together with its comma and trailing spaces. Joining the
  // prefix and suffix turns {"kind": "Label", "outlet": "x", "text": "t"} into {"kind": "Label",
  // "text": "t"}.
  const std::regex outletKey(R"re("outlet": *"([^"]*)",? *)re");
  size_t graphs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(platform::storyboardDir())) {
    if (entry.path().extension() != ".json") continue;
    ++graphs;
    const std::string name = entry.path().stem().string();
    const auto resources = dir.path() / ("resources-" + name);
    std::filesystem::create_directories(resources);
    // Each graph gets a full copy of the resources; only its own graph file is then overwritten
    // with the outlet removed.
    for (const char* part : {"storyboard", "strings", "deployment.json"})
      std::filesystem::copy(platform::resourceDir() / part, resources / part,
                            std::filesystem::copy_options::recursive);
    std::ifstream in(entry.path());
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::smatch outlet;
    // Every shipped graph must name at least one outlet. Only the first match is removed.
    ASSERT_TRUE(std::regex_search(text, outlet, outletKey)) << name;
    const std::string outletName = outlet[1].str();
    std::ofstream(resources / "storyboard" / entry.path().filename())
        << outlet.prefix().str() << outlet.suffix().str();

    const auto logFile = dir.path() / (name + ".log");
    int status;
    {
      tracker::test::ScopedResourceDir scoped(resources);
      status = run({"--log", logFile.string(), "--script", write("s.txt", "show\n")});
    }
    EXPECT_EQ(status, 2) << name;
    const std::string named = "screen graph \"" + name + "\"";
    std::ifstream logIn(logFile);
    std::string logged((std::istreambuf_iterator<char>(logIn)), std::istreambuf_iterator<char>());
    for (const std::string& said : {err, logged}) {
      EXPECT_NE(said.find(named), std::string::npos) << said;
      // With the text already found, an equal first and last position means "screen graph" appears
      // exactly once.
      EXPECT_EQ(said.find("screen graph"), said.rfind("screen graph")) << said;
      EXPECT_NE(said.find("no view for outlet \"" + outletName + "\""), std::string::npos) << said;
    }
  }
  // More than one graph proves that a graph other than the start graph was checked too.
  EXPECT_GT(graphs, 1u);
}

// Standard input read from a pipe for the scope; what the test writes arrives as a program's
// commands would.
class PipedStandardInput {
 public:
  PipedStandardInput() {
    int fds[2];
    // If the pipe cannot be made, writer_ stays -1, ok() reports false and the destructor changes
    // nothing.
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    saved_ = ::dup(STDIN_FILENO);
    ::dup2(fds[0], STDIN_FILENO);
    ::close(fds[0]);
    // The read end has already moved to descriptor 0. Only the write end is kept, to feed the
    // program.
    writer_ = fds[1];
  }
  ~PipedStandardInput() {
    // Closing the write end first gives the reader end of file; the original standard input is
    // then restored.
    if (writer_ >= 0) ::close(writer_);
    if (saved_ >= 0) {
      ::dup2(saved_, STDIN_FILENO);
      ::close(saved_);
    }
  }
  bool ok() const { return writer_ >= 0; }
  void write(std::string_view text) {
    // A short or failed write is not retried or reported.
    [[maybe_unused]] auto written = ::write(writer_, text.data(), text.size());
  }

 private:
  int saved_ = -1;
  int writer_ = -1;
};

// An output that tells what has reached its reader: the text at each flush.
class FlushWatch : public std::stringbuf {
 public:
  std::function<void(const std::string&)> flushed;

 protected:
  // Runs on each flush of the stream. str() is all the text written so far, not only the part
  // since the last flush. Returning 0 reports success.
  int sync() override {
    if (flushed) flushed(str());
    return 0;
  }
};

TEST_F(Tracker, ReadingAPipeItPrintsTheFirstScreenBeforeAnyCommand) {
  PipedStandardInput in;
  ASSERT_TRUE(in.ok());
  std::mutex mutex;
  std::condition_variable changed;
  // Guarded by mutex, because the flush callback runs on trackerMain's thread and the program
  // thread reads it.
  std::string firstFlush;
  FlushWatch watch;
  watch.flushed = [&](const std::string& text) {
    std::lock_guard lock(mutex);
    // Keeps the text of the first flush only; later flushes only wake the waiting thread.
    if (firstFlush.empty()) firstFlush = text;
    changed.notify_all();
  };
  // A program that writes its first command once it has read the first screen.
  bool screenCame = false;
  std::thread program([&] {
    std::unique_lock lock(mutex);
    // Waits at most ten seconds. "quit" is written either way, so trackerMain stops reading even
    // when no screen came.
    screenCame =
        changed.wait_for(lock, std::chrono::seconds(10), [&] { return !firstFlush.empty(); });
    in.write("quit\n");
  });
  std::ostream o(&watch);
  std::ostringstream e;
  // No --script is given here; the only command reaches trackerMain through the piped standard
  // input.
  int status = trackerMain({"--data-dir", (dir.path() / "data").string(), "--virtual-time"}, o, e);
  // Joined before the checks, so screenCame and firstFlush are no longer written by another
  // thread.
  program.join();
  EXPECT_EQ(status, 0) << e.str();
  EXPECT_TRUE(screenCame);
  EXPECT_NE(firstFlush.find("screen: LoginViewController [tab 0 of 2]"), std::string::npos)
      << firstFlush;
}

TEST_F(Tracker, HelpPrintsTheUsage) {
  EXPECT_EQ(run({"--help"}), 0);
  EXPECT_NE(out.find("--script FILE"), std::string::npos);
}

TEST_F(Tracker, VersionPrintsTheNameAndVersionAsTheFirstLine) {
  EXPECT_EQ(run({"--version"}), 0);
  // The first line of output must be "tracker" followed by three dot-separated numbers.
  EXPECT_TRUE(std::regex_search(out, std::regex(R"(^tracker \d+\.\d+\.\d+\n)"))) << out;
  EXPECT_EQ(err, "");
}

}  // namespace
}  // namespace tracker::shell
