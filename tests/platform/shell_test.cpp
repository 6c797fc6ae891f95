// Starting programs and opening files, without a shell in between.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/Shell.h"
#include "platform/Time.h"
#include "support/Scratch.h"

namespace {

// Checks how programs are started, partly with a starter that only records and partly with real
// children. Under the ShellTest fixture RecordStart replaces the real starter, so ShellOpen,
// StartProcess and ShellOpenWatched leave their program and arguments in GStarted. The other tests
// run sh or sleep and learn what the child saw through a FIFO or its exit status. A watched child
// is followed by its id, which PollProcess answers until the end has been told once.
struct TStarted {
  std::string Program;
  std::vector<std::string> Args;
};
std::vector<TStarted> GStarted;

// Reports success without running anything, so callers go on as if the program had started.
bool RecordStart(const std::string& aProgram, const std::vector<std::string>& aArgs) {
  GStarted.push_back({aProgram, aArgs});
  return true;
}

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GStarted.clear();
    Platform::SetProcessStarter(&RecordStart);
  }
  // Null brings back the real starter, which the StartProcessTest cases in the same process rely
  // on.
  void TearDown() override { Platform::SetProcessStarter(nullptr); }
};

TEST_F(ShellTest, ShellOpenPassesTheTargetAsOneArgumentToTheOpener) {
  // A shell would split these at spaces or run parts of them. Each must arrive unchanged as a
  // single argument.
  const std::string targets[] = {
      "/home/u/My Files/a b.txt",
      "https://example.org/?q=a&b=c;rm -rf ~",
      "$(reboot) `id` 'quoted' \"double\" | > <",
  };
  for (const auto& target : targets) EXPECT_TRUE(Platform::ShellOpen(target));
  ASSERT_EQ(GStarted.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(GStarted[i].Program, "xdg-open");
    EXPECT_EQ(GStarted[i].Args, std::vector<std::string>{targets[i]});
  }
}

TEST_F(ShellTest, ShellOpenNeverPassesSomethingTheOpenerTakesForAnOption) {
  EXPECT_TRUE(Platform::ShellOpen("--help"));
  ASSERT_EQ(GStarted.size(), 1u);
  // The prefix names the same file in the current folder, but the argument no longer begins with a
  // hyphen.
  EXPECT_EQ(GStarted[0].Args, std::vector<std::string>{"./--help"});
  // An empty target is refused before the starter is reached, so the count stays at one.
  EXPECT_FALSE(Platform::ShellOpen(""));
  EXPECT_EQ(GStarted.size(), 1u);
}

TEST_F(ShellTest, StartProcessGoesThroughTheReplaceableStarter) {
  EXPECT_TRUE(Platform::StartProcess("/usr/bin/sysinfo", {"-a", "b c"}));
  ASSERT_EQ(GStarted.size(), 1u);
  EXPECT_EQ(GStarted[0].Program, "/usr/bin/sysinfo");
  EXPECT_EQ(GStarted[0].Args, (std::vector<std::string>{"-a", "b c"}));
}

// The real starter: the child writes what it got into a FIFO, whose opening
// for reading waits until the child has opened it.
TEST(StartProcessTest, RealProgramGetsItsArgumentsVerbatimAndNoInheritedFiles) {
  TestSupport::TScratch scratch;
  const std::string fifo = scratch.Path("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Not close-on-exec on purpose, at a number the shell does not use itself.
  const int leaked = 57;
  const int opened = open("/dev/null", O_RDONLY);
  // dup2 leaves close-on-exec off on the copy, so the descriptor would pass to the child unless
  // the starter prevents it.
  ASSERT_EQ(dup2(opened, leaked), leaked);
  close(opened);
  const std::string tricky = "a b;$(id) 'q' *";
  // With sh -c, the first argument after the script is $0 and the next is $1: here the FIFO and
  // the tricky text. The braces send both commands through one opening of the FIFO, so the reader
  // sees a single stream.
  const std::string script = "{ printf '%s\\n' \"$1\"; ls /proc/$$/fd; } > \"$0\"";
  ASSERT_TRUE(Platform::StartProcess("sh", {"-c", script, fifo, tricky}));

  std::ifstream in(fifo);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, tricky);
  std::vector<std::string> fds;
  while (std::getline(in, line)) fds.push_back(line);
  close(leaked);
  // Shows that the listing really arrived. An empty one would let the next check pass for nothing.
  EXPECT_NE(std::find(fds.begin(), fds.end(), "1"), fds.end());
  EXPECT_EQ(std::find(fds.begin(), fds.end(), std::to_string(leaked)), fds.end()) << "descriptor leaked to the child";
}

TEST(StartProcessTest, MissingProgramCannotBeStarted) {
  // Covers a full path, a name to be searched for and an empty name. The failure has to reach the
  // caller, not just end the child.
  EXPECT_FALSE(Platform::StartProcess("/nonexistent/program"));
  EXPECT_FALSE(Platform::StartProcess("vk-no-such-program-anywhere"));
  EXPECT_FALSE(Platform::StartProcess(""));
}

}  // namespace

namespace {

// The state of a watched child once it has ended (or psRunning after 10 s).
Platform::TProcessState EndOf(Platform::TProcessId aId) {
  // 2000 polls with pauses of 5 ms make up the 10 s.
  for (int i = 0; i < 2000; ++i) {
    const Platform::TProcessState state = Platform::PollProcess(aId);
    if (state != Platform::TProcessState::psRunning) return state;
    Platform::Sleep(5);
  }
  return Platform::TProcessState::psRunning;
}

}  // namespace

TEST(StartProcessTest, AWatchedChildTellsHowItEnded) {
  using Platform::TProcessState;
  struct TCase {
    const char* Script;
    TProcessState End;
  };
  // The third script kills its own shell. Ending by a signal counts as failed, just like a nonzero
  // exit code.
  for (const TCase& c : {TCase{"exit 0", TProcessState::psSucceeded}, TCase{"exit 3", TProcessState::psFailed},
                         TCase{"kill -9 $$", TProcessState::psFailed}}) {
    SCOPED_TRACE(c.Script);
    const Platform::TProcessId id = Platform::StartWatchedProcess("sh", {"-c", c.Script});
    ASSERT_GT(id, 0);
    EXPECT_EQ(EndOf(id), c.End);
    // Even after psFailed the second answer is psSucceeded, so a caller must keep the first final
    // state it gets.
    EXPECT_EQ(Platform::PollProcess(id), TProcessState::psSucceeded);  // spent: nothing more to learn
  }
  // A child still running is reported as such, without waiting.
  const Platform::TProcessId sleeper = Platform::StartWatchedProcess("sleep", {"5"});
  ASSERT_GT(sleeper, 0);
  EXPECT_EQ(Platform::PollProcess(sleeper), TProcessState::psRunning);
  // Gives up watching. From then on the id polls like a spent one, whether or not the program has
  // ended.
  Platform::ReleaseProcess(sleeper);
  EXPECT_EQ(Platform::PollProcess(sleeper), TProcessState::psSucceeded);
  // Zero means that no child was started, so it is not an id to poll.
  EXPECT_EQ(Platform::StartWatchedProcess("vk-no-such-program-anywhere"), 0);
  EXPECT_EQ(Platform::ShellOpenWatched(""), 0);
}

TEST(StartProcessTest, ChildrenReadAndWriteNothingOfTheHosts) {
  TestSupport::TScratch scratch;
  const std::string fifo = scratch.Path("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_TRUE(Platform::StartProcess("sh", {"-c", "readlink /proc/$$/fd/0 /proc/$$/fd/1 > \"$0\"", fifo}));
  std::ifstream in(fifo);
  std::string input, output;
  std::getline(in, input);
  EXPECT_EQ(input, "/dev/null");
  // Standard output was /dev/null before the shell sent it into the FIFO.
  const Platform::TProcessId id =
      Platform::StartWatchedProcess("sh", {"-c", "test \"$(readlink /proc/$$/fd/1)\" = /dev/null"});
  ASSERT_GT(id, 0);
  // The exit status carries the answer. Inside $(...) standard output is a pipe, but $$ still
  // names the outer shell, whose own descriptor is the one examined.
  EXPECT_EQ(EndOf(id), Platform::TProcessState::psSucceeded);
}

TEST_F(ShellTest, AWatchedStartThroughTheStarterCountsAsSucceeded) {
  const Platform::TProcessId id = Platform::ShellOpenWatched("-x.txt");
  // The recording starter creates no child, yet the id must differ from zero, which would mean
  // failure.
  EXPECT_NE(id, 0);
  EXPECT_EQ(Platform::PollProcess(id), Platform::TProcessState::psSucceeded);
  ASSERT_EQ(GStarted.size(), 1u);
  EXPECT_EQ(GStarted[0].Program, "xdg-open");
  EXPECT_EQ(GStarted[0].Args, std::vector<std::string>{"./-x.txt"});
}
