// When and how the built plug-in starts a window system, seen from outside:
// the stand-in host runs as a child process (a toolkit that cannot reach its
// display would end the process), and the plug-in file is read as the
// dynamic loader reads it.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/Scratch.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

struct TRun {
  int Status = -1;  // the exit status, or 128 + the signal that ended it
  std::string Out, Err;
};

std::string Quoted(const std::string& aText) { return "'" + aText + "'"; }

// Runs aCommand through the shell, its standard error kept apart.
TRun RunShell(const std::string& aCommand, const std::string& aErrFile) {
  TRun run;
  const std::string command = aCommand + " 2>" + Quoted(aErrFile) + " </dev/null";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::array<char, 4096> buffer;
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0) run.Out.append(buffer.data(), n);
  const int status = pclose(pipe.release());
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (FILE* err = std::fopen(aErrFile.c_str(), "rb")) {
    while ((n = fread(buffer.data(), 1, buffer.size(), err)) > 0) run.Err.append(buffer.data(), n);
    std::fclose(err);
  }
  return run;
}

int LineCount(const std::string& aText) {
  int lines = 0;
  for (char c : aText) lines += c == '\n';
  return lines;
}

class WindowSystem : public ::testing::Test {
 protected:
  // The host checking the sample with the plug-in aPlugin; aEnvironment goes
  // before it (env arguments: "-u NAME" and "NAME=value").
  TRun Check(const std::string& aEnvironment, const std::string& aPlugin = VK_PLUGIN_FILE) {
    return RunShell("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u NORVIX_SPELLER_BATCH " + aEnvironment +
                   " " + Quoted(VK_HOST_FILE) + " check --format tsv --plugin " + Quoted(aPlugin) + " " +
                   Quoted(VK_SAMPLE_FILE),
               FScratch.Path("stderr"));
  }

  TestSupport::TScratch FScratch;
};

TEST_F(WindowSystem, ThePluginFileNeedsNoWindowSystemLibrary) {
  const TRun ldd = RunShell("ldd " + Quoted(VK_PLUGIN_FILE), FScratch.Path("stderr"));
  ASSERT_EQ(ldd.Status, 0) << ldd.Err;
  EXPECT_THAT(ldd.Out, HasSubstr("libstdc++"));
  EXPECT_THAT(ldd.Out, Not(HasSubstr("libQt"))) << ldd.Out;
  EXPECT_THAT(ldd.Out, Not(HasSubstr("libicu"))) << ldd.Out;
}

// The loader's own account of every library it maps during a batch run.
TEST_F(WindowSystem, ABatchRunMapsNoQtAndNoIcu) {
  const TRun run = Check("LD_DEBUG=files NORVIX_SPELLER_BATCH=1 QT_QPA_PLATFORM=offscreen");
  EXPECT_EQ(run.Status, 1);
  EXPECT_THAT(run.Err, HasSubstr("NorvixQASpellerH_tr_TR.so")) << "the loader's report is there";
  EXPECT_THAT(run.Err, Not(HasSubstr("libQt")));
  EXPECT_THAT(run.Err, Not(HasSubstr("libicu")));
  EXPECT_THAT(run.Err, Not(HasSubstr("NorvixQtBackend")));
}

// A display that is named but cannot be reached, or windows asked for where
// there is no display: the run is a batch run (every unknown word reported)
// with one line on standard error, not an abort. Nothing named and nothing
// asked is the quiet batch run.
TEST_F(WindowSystem, AnUnreachableDisplayMakesABatchRunWithOneLine) {
  const std::string runtime = FScratch.Path("runtime");
  std::filesystem::create_directories(runtime);
  struct TCase {
    std::string Environment;
    std::string Line;  // "" for no line
  } cases[] = {
      {"DISPLAY=:9987", "the X display \":9987\" does not answer"},
      {"DISPLAY=:9987 NORVIX_SPELLER_BATCH=0", "the X display \":9987\" does not answer"},
      {"DISPLAY=:9987 QT_QPA_PLATFORM=xcb", "the X display \":9987\" does not answer"},
      {"QT_QPA_PLATFORM=xcb", "DISPLAY is not set"},
      {"NORVIX_SPELLER_BATCH=0", "no display is named"},
      {"WAYLAND_DISPLAY=vk-none XDG_RUNTIME_DIR=" + runtime, "the Wayland display \"vk-none\" does not answer"},
      {"", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Environment);
    const TRun run = Check(c.Environment);
    EXPECT_EQ(run.Status, 1) << run.Err;
    EXPECT_THAT(run.Out, HasSubstr("\norjinal\t"));
    if (c.Line.empty()) {
      EXPECT_EQ(run.Err, "");
    } else {
      EXPECT_EQ(LineCount(run.Err), 1) << run.Err;
      EXPECT_THAT(run.Err, HasSubstr(c.Line + "; the run goes on as a batch run")) << run.Err;
    }
  }
}

// A plug-in folder without the window module: interactive runs fall back to
// batch runs, with one line that names the cause.
TEST_F(WindowSystem, AMissingWindowModuleMakesABatchRunWithOneLine) {
  namespace fs = std::filesystem;
  const fs::path folder = FScratch.Path("plugin");
  fs::create_directories(folder);
  for (const fs::directory_entry& e : fs::directory_iterator(fs::path(VK_PLUGIN_FILE).parent_path()))
    if (e.path().filename() != "NorvixQtBackend.so") fs::copy(e.path(), folder / e.path().filename());
  const TRun run = Check("QT_QPA_PLATFORM=offscreen", (folder / "NorvixQASpellerH_tr_TR.so").string());
  EXPECT_EQ(run.Status, 1) << run.Err;
  EXPECT_THAT(run.Out, HasSubstr("\norjinal\t"));
  EXPECT_EQ(LineCount(run.Err), 1) << run.Err;
  EXPECT_THAT(run.Err, HasSubstr("the window module cannot be loaded"));
}

// A host that exits during an interactive run, never unloading the plug-in:
// Qt's globals go at exit, and the windows and the application object the
// plug-in made must go before them.
TEST_F(WindowSystem, AHostThatExitsDuringAnInteractiveRunEndsInOrder) {
  const TRun run = RunShell("env -u NORVIX_SPELLER_BATCH QT_QPA_PLATFORM=offscreen " + Quoted(VK_EXIT_HOST_FILE) +
                                " " + Quoted(VK_PLUGIN_FILE),
                            FScratch.Path("stderr"));
  EXPECT_EQ(run.Out, "exiting\n");
  EXPECT_EQ(run.Status, 0) << run.Err;
}

}  // namespace
