// Files that other processes and links share: writing through symbolic links,
// removing the temporary files of killed saves, and the advisory lock that
// lets savers in several processes take turns. Real files, real processes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "platform/Files.h"
#include "support/Scratch.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& aPath) {
  std::ifstream f(aPath, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The id of a process that has ended and been reaped: no process has it now
// (ids are not reused at once).
pid_t DeadProcessId() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  int status = 0;
  waitpid(child, &status, 0);
  return child;
}

// A child process that runs aBody and then waits until its pipe is closed or
// it is killed; the constructor returns once aBody has run.
class TChild {
 public:
  template <typename F>
  explicit TChild(F aBody) {
    int ready[2];
    int finish[2];
    if (pipe(ready) != 0 || pipe(finish) != 0) throw std::runtime_error("pipe");
    FPid = fork();
    if (FPid == 0) {
      close(ready[0]);
      close(finish[1]);
      aBody();
      char c = 1;
      if (write(ready[1], &c, 1) != 1) _exit(2);
      while (read(finish[0], &c, 1) > 0) {
      }
      _exit(0);
    }
    close(ready[1]);
    close(finish[0]);
    FFinish = finish[1];
    char c = 0;
    if (read(ready[0], &c, 1) != 1) throw std::runtime_error("child did not start");
    close(ready[0]);
  }
  ~TChild() { Kill(0); }
  // Ends the child: with a signal, or (0) by closing its pipe.
  void Kill(int aSignal) {
    if (FPid <= 0) return;
    if (aSignal) kill(FPid, aSignal);
    close(FFinish);
    int status = 0;
    waitpid(FPid, &status, 0);
    FPid = 0;
  }

 private:
  pid_t FPid = 0;
  int FFinish = -1;
};

class FilesSharingTest : public ::testing::Test {
 protected:
  FilesSharingTest() : Dir(FScratch.Root() / "dir"), Elsewhere(FScratch.Root() / "elsewhere") {
    fs::create_directories(Dir);
    fs::create_directories(Elsewhere);
  }
  static void Write(const fs::path& aPath, const std::string& aContent) {
    std::ofstream(aPath, std::ios::binary) << aContent;
  }
  static std::vector<std::string> Names(const fs::path& aFolder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(aFolder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  TestSupport::TScratch FScratch;
  fs::path Dir;
  fs::path Elsewhere;
};

TEST_F(FilesSharingTest, ReplacingALinkWritesThroughToItsTargetAndKeepsTheLink) {
  struct {
    const char* Name;
    fs::path Link;
    std::function<void()> Make;  // makes the link; the final target is Elsewhere/t.txt
  } cases[] = {
      {"absolute link", Dir / "a.txt", [&] { fs::create_symlink(Elsewhere / "t.txt", Dir / "a.txt"); }},
      {"relative link", Dir / "r.txt", [&] { fs::create_symlink("../elsewhere/t.txt", Dir / "r.txt"); }},
      {"chain of links", Dir / "c.txt",
       [&] {
         fs::create_symlink(Elsewhere / "t.txt", Elsewhere / "middle");
         fs::create_symlink("../elsewhere/middle", Dir / "c.txt");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    fs::remove_all(Elsewhere);
    fs::create_directories(Elsewhere);
    Write(Elsewhere / "t.txt", "old");
    fs::permissions(Elsewhere / "t.txt", fs::perms(0640));
    c.Make();
    std::string error;
    ASSERT_TRUE(Platform::ReplaceFileAtomically(c.Link.string(), "new", &error)) << error;
    EXPECT_TRUE(fs::is_symlink(c.Link));
    EXPECT_EQ(Read(Elsewhere / "t.txt"), "new");
    EXPECT_EQ(fs::status(Elsewhere / "t.txt").permissions(), fs::perms(0640));  // the target's own bits
    EXPECT_EQ(Read(c.Link), "new");
    // The temporary file was made beside the target (so the rename is
    // atomic there), and none is left.
    for (const std::string& name : Names(Elsewhere)) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
    for (const std::string& name : Names(Dir)) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
  }
}

TEST_F(FilesSharingTest, ADanglingLinkGetsItsTargetAndALoopIsRefused) {
  fs::create_symlink(Elsewhere / "new.txt", Dir / "dangling");
  ASSERT_TRUE(Platform::ReplaceFileAtomically((Dir / "dangling").string(), "made"));
  EXPECT_TRUE(fs::is_symlink(Dir / "dangling"));
  EXPECT_EQ(Read(Elsewhere / "new.txt"), "made");

  fs::create_symlink(Dir / "loop2", Dir / "loop1");
  fs::create_symlink(Dir / "loop1", Dir / "loop2");
  std::string error;
  EXPECT_FALSE(Platform::ReplaceFileAtomically((Dir / "loop1").string(), "x", &error));
  EXPECT_EQ(error, "Too many levels of symbolic links");
  EXPECT_TRUE(fs::is_symlink(Dir / "loop1"));
  EXPECT_TRUE(fs::is_symlink(Dir / "loop2"));
}

TEST_F(FilesSharingTest, ALinkOwnedByAnotherUserIsNotFollowed) {
  if (geteuid() != 0) GTEST_SKIP() << "only the administrator can give a link to another user";
  Write(Elsewhere / "victim", "keep");
  fs::create_symlink(Elsewhere / "victim", Dir / "planted");
  ASSERT_EQ(lchown((Dir / "planted").c_str(), 65534, 65534), 0);
  std::string error;
  EXPECT_FALSE(Platform::ReplaceFileAtomically((Dir / "planted").string(), "overwritten", &error));
  EXPECT_NE(error.find("belongs to another user"), std::string::npos) << error;
  EXPECT_EQ(Read(Elsewhere / "victim"), "keep");
  EXPECT_TRUE(fs::is_symlink(Dir / "planted"));
  EXPECT_EQ(Names(Dir), std::vector<std::string>{"planted"});
}

TEST_F(FilesSharingTest, ASaveRemovesTheTemporariesOfKilledSavesOfItsOwnNameOnly) {
  const std::string dead = std::to_string(DeadProcessId());
  const std::string live = std::to_string(getppid());
  const std::string mine = std::to_string(getpid());
  const std::vector<std::string> stale = {"data.txt.~" + dead + "-0.tmp", "data.txt.~" + dead + "-17.tmp"};
  const std::vector<std::string> kept = {
      "data.txt.~" + live + "-3.tmp",   // a save in progress in another process
      "data.txt.~" + mine + "-99.tmp",  // one of this process (another thread's)
      "other.txt.~" + dead + "-0.tmp",  // another file's
      "data.txt.~" + dead + ".tmp",     // not of the form
      "data.txt.~x" + dead + "-0.tmp",
      "data.txt.~" + dead + "-0.tmp.keep",
  };
  for (const std::string& name : stale) Write(Dir / name, "partial");
  for (const std::string& name : kept) Write(Dir / name, "partial");
  Write(Dir / "data.txt", "old");

  ASSERT_TRUE(Platform::ReplaceFileAtomically((Dir / "data.txt").string(), "new"));
  std::vector<std::string> expected = kept;
  expected.push_back("data.txt");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Names(Dir), expected);
  EXPECT_EQ(Read(Dir / "data.txt"), "new");
}

TEST_F(FilesSharingTest, ASaveKilledHalfWayLeavesATemporaryTheNextSaveRemoves) {
  const fs::path file = Dir / "big.txt";
  // A child saving without end (each save is a new temporary, then a
  // rename); killed at some point, it may leave one behind.
  for (int round = 0; round < 20; ++round) {
    const pid_t child = fork();
    if (child == 0) {
      const std::string data(1 << 20, 'x');
      for (;;) Platform::ReplaceFileAtomically(file.string(), data);
    }
    usleep(static_cast<useconds_t>(2000 + round * 500));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
  ASSERT_TRUE(Platform::ReplaceFileAtomically(file.string(), "final"));
  EXPECT_EQ(Names(Dir), std::vector<std::string>{"big.txt"});
  EXPECT_EQ(Read(file), "final");
}

TEST_F(FilesSharingTest, TheLockIsHeldAgainstOtherProcessesUntilTheyEnd) {
  const std::string lockFile = (Dir / "files.lock").string();
  {
    TChild holder([&] {
      static Platform::TFileLock lock(lockFile, 0);  // held until the child ends
      if (!lock.Locked()) _exit(3);
    });
    EXPECT_FALSE(Platform::TFileLock(lockFile, 0).Locked());
    const Platform::TFileLock waited(lockFile, 30);  // waits, then gives up
    EXPECT_FALSE(waited.Locked());
    EXPECT_TRUE(waited.Busy());  // held by another: not the same as a lock that cannot be made
    holder.Kill(SIGKILL);  // a killed holder releases it too
  }
  {
    const Platform::TFileLock lock(lockFile, 1000);
    EXPECT_TRUE(lock.Locked());
  }
  EXPECT_TRUE(fs::is_regular_file(lockFile));  // the lock file stays for the next saver
  EXPECT_EQ(Read(lockFile), "");
}

TEST_F(FilesSharingTest, ThreadsWithTheirOwnLockTakeTurns) {
  const std::string lockFile = (Dir / "files.lock").string();
  auto held = std::make_unique<Platform::TFileLock>(lockFile, 0);
  ASSERT_TRUE(held->Locked()) << Platform::LastErrorText();
  bool otherLocked = true;
  std::thread([&] { otherLocked = Platform::TFileLock(lockFile, 0).Locked(); }).join();
  EXPECT_FALSE(otherLocked);

  // A waiting thread gets the lock as soon as it is released.
  std::thread waiter([&] { otherLocked = Platform::TFileLock(lockFile, 60000).Locked(); });
  held.reset();
  waiter.join();
  EXPECT_TRUE(otherLocked);
}

TEST_F(FilesSharingTest, ALockThatCannotBeMadeIsNotHeld) {
  const Platform::TFileLock missing((FScratch.Root() / "missing" / "x.lock").string(), 0);
  EXPECT_FALSE(missing.Locked());
  EXPECT_FALSE(missing.Busy());
  // A link at the lock's place is not followed (it could point anywhere).
  fs::create_symlink(Elsewhere / "target", Dir / "linked.lock");
  EXPECT_FALSE(Platform::TFileLock((Dir / "linked.lock").string(), 0).Locked());
  EXPECT_FALSE(fs::exists(Elsewhere / "target"));
}

}  // namespace
