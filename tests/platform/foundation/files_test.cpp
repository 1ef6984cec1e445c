// The one home of the client's file writes: atomic replacement and appends.

#include "platform/foundation/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>

#include "support/temp_dir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using tracker::test::readFile;
using tracker::test::TempDir;
using tracker::test::writeFile;

std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(Files, AnAtomicWriteLeavesAnotherWritersTemporaryFileAlone) {
  TempDir dir;
  fs::path file = dir.path() / "settings.json";
  writeFile(file, "old");
  // What another process (or an earlier one) has under the plain temporary names.
  for (const char* name : {"settings.json.tmp", "settings.json.tmp-1-0"})
    writeFile(dir.path() / name, std::string("theirs ") + name);
  ASSERT_TRUE(writeFileAtomically(file, "new", kPrivateFile));
  EXPECT_EQ(readFile(file), "new");
  EXPECT_EQ((fs::status(file).permissions() & fs::perms::all), kPrivateFile);
  for (const char* name : {"settings.json.tmp", "settings.json.tmp-1-0"})
    EXPECT_EQ(readFile(dir.path() / name), std::string("theirs ") + name);
  EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"settings.json", "settings.json.tmp",
                                                           "settings.json.tmp-1-0"}))
      << "no temporary file of ours is left";
}

TEST(Files, FailedWritesLeaveTheOldFileAsItWas) {
  TempDir dir;
  fs::path file = dir.path() / "outbox.jsonl";
  ASSERT_TRUE(appendToFile(file, "one\n", kPrivateFile));
  ASSERT_TRUE(appendToFile(file, "two\n", kPrivateFile));
  EXPECT_EQ(readFile(file), "one\ntwo\n");
  EXPECT_EQ((fs::status(file).permissions() & fs::perms::all), kPrivateFile);
  // A folder where the file would be.
  fs::create_directories(dir.path() / "taken");
  EXPECT_FALSE(appendToFile(dir.path() / "taken", "x"));
  EXPECT_FALSE(writeFileAtomically(dir.path() / "taken", "x"));
  EXPECT_TRUE(fs::is_directory(dir.path() / "taken"));
  EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"outbox.jsonl", "taken"}));
}

// A signal that interrupts a write in progress does not fail it: the rest is written.
TEST(Files, AWriteInterruptedByASignalGoesOn) {
  TempDir dir;
  fs::path fifo = dir.path() / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  // Fill the pipe, so that the append blocks before it has written anything.
  int filler = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(filler, 0);
  std::string full;
  for (char chunk[4096] = {}; ::write(filler, chunk, sizeof chunk) > 0;) full.append(4096, '\0');
  ::close(filler);

  // A handler without SA_RESTART: the blocked write returns EINTR.
  static std::atomic<int> handled{0};
  handled = 0;
  struct sigaction action {
  }, previous{};
  action.sa_handler = [](int) { ++handled; };
  sigemptyset(&action.sa_mask);
  ASSERT_EQ(::sigaction(SIGUSR1, &action, &previous), 0);

  std::atomic<pid_t> writerTid{0};
  bool appended = false;
  std::thread writer([&] {
    writerTid = static_cast<pid_t>(::syscall(SYS_gettid));
    appended = appendToFile(fifo, "line\n");
  });
  // Wait until the writer is blocked in write(2), then interrupt it.
  while (writerTid == 0) std::this_thread::yield();
  fs::path state = "/proc/self/task/" + std::to_string(writerTid.load()) + "/syscall";
  while (readFile(state).rfind(std::to_string(SYS_write) + " ", 0) != 0) std::this_thread::yield();
  ASSERT_EQ(::syscall(SYS_tgkill, ::getpid(), writerTid.load(), SIGUSR1), 0);
  // The handler runs as the interrupted write returns, before the pipe has room.
  while (handled == 0) std::this_thread::yield();

  // Drain the pipe until the line has come through.
  ::fcntl(reader, F_SETFL, 0);
  std::string got;
  char buffer[65536];
  while (got.size() < full.size() + 5) {
    ssize_t n = ::read(reader, buffer, sizeof buffer);
    if (n <= 0) break;
    got.append(buffer, static_cast<size_t>(n));
  }
  writer.join();
  ::close(reader);
  ::sigaction(SIGUSR1, &previous, nullptr);
  EXPECT_TRUE(appended);
  EXPECT_EQ(got.size(), full.size() + 5);
  EXPECT_EQ(got.substr(full.size()), "line\n");
}

}  // namespace
}  // namespace platform
