// Interactive runs of the built plug-in: the stand-in host drives it over the
// bundled sample on the offscreen Qt platform, the plug-in shows its review in
// a real window, and the "user" below closes that window with the mouse or
// the keyboard as soon as it waits for input.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <dlfcn.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/HostCommand.h"
#include "plugin/UPluginCommon.h"
#include "support/Scratch.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr char CReviewCaption[] = "Vesku Norvix Spell Checker (Turkish)";

// The user in front of the screen: answers each modal window once, when the
// event loop first waits for input while it is up. A window that is still up
// the next time the loop waits did not take the answer: that is noted and the
// window closed, so that a failing run ends instead of waiting for ever.
struct TUser {
  enum TAnswer { anClickOk, anPressEscape };
  TAnswer Answer = anClickOk;
  std::vector<std::string> Answered;  // captions of the windows answered
  std::vector<std::string> Problems;
  int ApplicationsMade = 0;           // by someone else than this test
  bool WatchNew = false;              // whether those are watched (WatchApplications)
  QPointer<QWidget> Last;             // the window answered last

  void Act() {
    QWidget* window = QApplication::activeModalWidget();
    if (!window) return;
    if (window == Last) {
      Problems.push_back("\"" + window->windowTitle().toStdString() + "\" stayed open");
      window->close();
      return;
    }
    Last = window;
    Answered.push_back(window->windowTitle().toStdString());
    if (Answer == anPressEscape) {
      QWidget* focus = QApplication::focusWidget();
      QTest::keyClick(focus && focus->window() == window ? focus : window, Qt::Key_Escape);
      return;
    }
    for (QPushButton* button : window->findChildren<QPushButton*>())
      if (button->text() == QStringLiteral("OK") && button->isVisible()) {
        QTest::mouseClick(button, Qt::LeftButton);
        return;
      }
    Problems.push_back("no OK button in \"" + Answered.back() + "\"");
    window->close();
  }

  // Watches the event loops of the current application object.
  void Attach() {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher) {
      Problems.push_back("the application has no event dispatcher yet");
      return;
    }
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, qApp, [this] {
      if (QApplication::activeModalWidget()) QTimer::singleShot(0, qApp, [this] { Act(); });
    });
  }
};

TUser GUser;

// Called by every QApplication made after WatchApplications, while it is
// being made.
void WatchNewApplication() {
  if (!GUser.WatchNew) return;
  ++GUser.ApplicationsMade;
  GUser.Attach();
}

// Has the user watch the applications the plug-in makes from now on. Qt keeps
// every pre-routine for the life of the process and calls each for every
// application made later (and at once for one that exists), so it is added
// once: added again per test, a later test's user would answer twice.
void WatchApplications() {
  static const bool added = (qAddPreRoutine(&WatchNewApplication), true);
  static_cast<void>(added);
  GUser.WatchNew = true;
}

std::string ReadAll(const std::string& aPath) {
  std::ifstream in(aPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The plug-in's settings file with the given working mode (0 False Alarms,
// 1 Real Misspellings) and the default exclusion options.
std::string SettingsContent(int aMode) {
  std::string content(256, '\0');
  content[0] = static_cast<char>(0xA5), content[1] = 0x5A;
  content[4] = static_cast<char>(aMode);
  content[8] = 6;
  content[12] = 7;
  return content;
}

class InteractiveRun : public ::testing::Test {
 protected:
  void SetUp() override {
    FScratch.Set("NORVIX_SPELLER_BATCH", std::nullopt);
    FScratch.Set("LC_ALL", "C.UTF-8");
    FSettingsFolder = FScratch.Path("tmp/vesku-" + std::to_string(getuid()) + "/Norvix");
    FSettingsFile = FSettingsFolder + "/NorvixQASpellerF1.cfg";
    GUser = TUser();
  }

  // The host run over the sample as norvix-qa would make it; the findings as TSV.
  int Check(std::vector<std::string> aOptions, std::string& aOut) {
    std::vector<std::string> args = {"check", "--plugin", VK_PLUGIN_FILE, "--format", "tsv"};
    args.insert(args.end(), aOptions.begin(), aOptions.end());
    args.push_back(VK_SAMPLE_FILE);
    std::ostringstream out, err;
    const int status = QAHost::RunHostCommand(args, QAHost::THostStreams{out, err, false});
    aOut = out.str();
    EXPECT_EQ(err.str(), "");
    // --batch asks through the environment, which stays in this process.
    FScratch.Set("NORVIX_SPELLER_BATCH", std::nullopt);
    return status;
  }
  void WriteSettings(int aMode) {
    namespace fs = std::filesystem;
    fs::create_directories(FSettingsFolder);
    // The per-user temporary folder is private, or it is not used.
    fs::permissions(fs::path(FSettingsFolder).parent_path(), fs::perms::owner_all, fs::perm_options::replace);
    std::ofstream(FSettingsFile, std::ios::binary) << SettingsContent(aMode);
  }
  static int FindingCount(const std::string& aTsv) {
    int lines = 0;
    for (char c : aTsv) lines += c == '\n';
    return lines - 1;  // the header line
  }

  TestSupport::TScratch FScratch;
  std::string FSettingsFolder, FSettingsFile;
};

// The host has no Qt: the plug-in makes the application object when an
// interactive run begins, never for a batch run, and destroys it when it is
// unloaded. OK in the False Alarms mode with nothing moved reports every
// unknown word, exactly as the batch run does.
TEST_F(InteractiveRun, PluginStartsQtOnlyForAReviewAndOkReportsTheWordsOfTheList) {
  WatchApplications();
  WriteSettings(0);
  std::string batch, shown;
  ASSERT_EQ(Check({"--batch"}, batch), 1);
  EXPECT_EQ(GUser.ApplicationsMade, 0) << "a batch run shows no window";
  EXPECT_THAT(batch, HasSubstr("\norjinal\t"));
  EXPECT_EQ(ReadAll(FSettingsFile), SettingsContent(0));
  EXPECT_FALSE(std::filesystem::exists(FSettingsFile + ".items")) << "batch runs remember nothing";

  GUser.Answer = TUser::anClickOk;
  EXPECT_EQ(Check({}, shown), 1);
  EXPECT_THAT(GUser.Problems, ElementsAre());
  EXPECT_EQ(GUser.ApplicationsMade, 1);
  EXPECT_THAT(GUser.Answered, ElementsAre(CReviewCaption));
  EXPECT_EQ(shown, batch);
  EXPECT_GE(FindingCount(shown), 10);  // the sample's planted misspellings
  EXPECT_EQ(QCoreApplication::instance(), nullptr) << "unloading the plug-in ends its application";
  EXPECT_EQ(ReadAll(FSettingsFile), SettingsContent(0));
  EXPECT_EQ(ReadAll(FSettingsFile + ".items"), "") << "an OK remembers the (no) false alarms";
}

// Escape in the review is Cancel: nothing is reported and nothing remembered.
TEST_F(InteractiveRun, EscapeCancelsTheReview) {
  WatchApplications();
  GUser.Answer = TUser::anPressEscape;
  std::string out;
  EXPECT_EQ(Check({}, out), 0);
  EXPECT_THAT(GUser.Problems, ElementsAre());
  EXPECT_THAT(GUser.Answered, ElementsAre(CReviewCaption));
  EXPECT_EQ(FindingCount(out), 0) << out;
  EXPECT_FALSE(std::filesystem::exists(FSettingsFile));
}

// A host with its own QApplication keeps it: the plug-in shows its review
// there, leaves no window behind at unloading, and does the same when it is
// loaded again.
TEST_F(InteractiveRun, HostApplicationIsUsedAndOutlivesThePlugin) {
  int argc = 1;
  char name[] = "interactive_test";
  char* argv[] = {name, nullptr};
  QApplication application(argc, argv);
  GUser.Attach();

  std::string out;
  GUser.Answer = TUser::anClickOk;
  EXPECT_EQ(Check({}, out), 0) << "OK in the Real Misspellings mode with nothing moved";
  EXPECT_THAT(GUser.Answered, ElementsAre(CReviewCaption));
  EXPECT_EQ(FindingCount(out), 0) << out;
  EXPECT_EQ(ReadAll(FSettingsFile), SettingsContent(1));
  EXPECT_EQ(QCoreApplication::instance(), &application);
  EXPECT_THAT(QApplication::topLevelWidgets(), ElementsAre());

  WriteSettings(0);
  GUser.Last = nullptr;
  EXPECT_EQ(Check({}, out), 1);
  EXPECT_THAT(GUser.Problems, ElementsAre());
  EXPECT_THAT(GUser.Answered, ElementsAre(CReviewCaption, CReviewCaption));
  EXPECT_GE(FindingCount(out), 10);
  EXPECT_THAT(QApplication::topLevelWidgets(), ElementsAre());
}

// Without a display and without being asked, the run is a batch run.
TEST_F(InteractiveRun, NoDisplayMeansBatch) {
  WatchApplications();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) FScratch.Set(name, std::nullopt);
  WriteSettings(1);
  std::string out;
  EXPECT_EQ(Check({}, out), 1);
  EXPECT_EQ(GUser.ApplicationsMade, 0);
  EXPECT_THAT(out, HasSubstr("\norjinal\t"));
  EXPECT_FALSE(std::filesystem::exists(FSettingsFile + ".items"));
}

// ---- the plug-in driven entry point by entry point, as a slow host would ----

// The plug-in loaded with dlopen; its entry points by name.
class SlowHost : public InteractiveRun {
 protected:
  void SetUp() override {
    InteractiveRun::SetUp();
    FHandle = dlopen(VK_PLUGIN_FILE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(FHandle, nullptr) << dlerror();
    FFunc = Proc<TQAGetFirstFunctionProc>("GetFirstFunction")();
  }
  void TearDown() override {
    if (FHandle) {
      EXPECT_EQ(dlclose(FHandle), 0);
    }
  }
  template <typename TProc>
  TProc Proc(const char* aName) {
    return reinterpret_cast<TProc>(dlsym(FHandle, aName));
  }
  void* Segment(int aId) {
    TQASegmentInfo info{"Hello world", nullptr, nullptr, u"Merhaba dünya, bu bir denemme.",
                        reinterpret_cast<void*>(static_cast<intptr_t>(aId))};
    return Proc<TQAProcessSegmentProc>("ProcessSegment")(FFunc, info);
  }
  TQAPluginResult* FirstResult() { return Proc<TQAGetFirstResultProc>("GetFirstResult")(FFunc); }

  void* FHandle = nullptr;
  int32_t FFunc = 0;
};

// The visible top-level window with the given title, or nullptr.
QWidget* VisibleWindow(const QString& aTitle) {
  if (!QCoreApplication::instance()) return nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->windowTitle() == aTitle) return w;
  return nullptr;
}

// The first interactive run of a load: the progress window made at
// ProcessBegin is a real window once its two seconds are up, and its Cancel
// ends the run without a review.
TEST_F(SlowHost, FirstRunShowsTheProgressWindowAndItsCancelWorks) {
  WatchApplications();
  Proc<TQAProcessBeginProc>("ProcessBegin")(FFunc, nullptr);
  ASSERT_EQ(GUser.ApplicationsMade, 1) << "an interactive run starts the window system when it begins";
  const QString caption = QStringLiteral("Vesku Norvix Spell Checker");
  QWidget* progress = nullptr;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  int sent = 0;
  while (!progress && std::chrono::steady_clock::now() < deadline) {
    Segment(++sent);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    progress = VisibleWindow(caption);
  }
  ASSERT_NE(progress, nullptr) << "no progress window after " << sent << " segments";
  QPushButton* cancel = nullptr;
  for (QPushButton* b : progress->findChildren<QPushButton*>())
    if (b->text() == QStringLiteral("Cancel")) cancel = b;
  ASSERT_NE(cancel, nullptr);
  QTest::mouseClick(cancel, Qt::LeftButton);
  Segment(++sent);
  EXPECT_EQ(VisibleWindow(caption), nullptr) << "a cancel hides the window";
  EXPECT_EQ(FirstResult(), nullptr);
  EXPECT_THAT(GUser.Answered, ElementsAre()) << "a cancelled run shows no review";
  Proc<TQAProcessEndProc>("ProcessEnd")(FFunc);
  EXPECT_THAT(GUser.Problems, ElementsAre());
}

// Calls outside a run answer null and start no window system, on a machine
// where windows could be shown.
TEST_F(SlowHost, CallsBeforeProcessBeginStartNoWindows) {
  WatchApplications();
  EXPECT_EQ(Segment(1), nullptr);
  EXPECT_EQ(FirstResult(), nullptr);
  EXPECT_EQ(Proc<TQAGetNextResultProc>("GetNextResult")(FFunc), nullptr);
  EXPECT_EQ(GUser.ApplicationsMade, 0);
  EXPECT_EQ(QCoreApplication::instance(), nullptr);
}

}  // namespace
