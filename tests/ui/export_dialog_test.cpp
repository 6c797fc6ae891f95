// The review dialog's export commands: which list goes out in which order and
// format, what the clipboard holds afterwards, and the office route's files
// and failures.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "forms/Application.h"
#include "platform/CodePage.h"
#include "platform/Folders.h"
#include "platform/MessageBox.h"
#include "platform/Shell.h"
#include "platform/Time.h"
#include "review_list_fixture.h"

namespace ReviewTest {
namespace {

using ::testing::HasSubstr;

// The three recorders outlive a single test, so SetUp has to clear them; being functions, they can
// be used in the hooks without a capture.
std::vector<std::vector<std::string>>& Started() {
  static std::vector<std::vector<std::string>> s;
  return s;
}
std::vector<std::u16string>& Captions() {
  static std::vector<std::u16string> c;
  return c;
}
std::vector<std::u16string>& Texts() {
  static std::vector<std::u16string> t;
  return t;
}

class ExportDialogTest : public ReviewDialogTest {
 protected:
  void SetUp() override {
    ReviewDialogTest::SetUp();
    Started().clear();
    Captions().clear();
    Texts().clear();
    Platform::SetProcessStarter([](const std::string& aProgram, const std::vector<std::string>& aArgs) {
      // The program comes first and its arguments follow, so back() of an entry is the last
      // argument, which the tests read as the path of the exported file.
      std::vector<std::string> call{aProgram};
      call.insert(call.end(), aArgs.begin(), aArgs.end());
      Started().push_back(call);
      return true;
    });
    FOldSink = Platform::SetMessageBoxSink([](const std::u16string& aText, const std::u16string& aCaption, uint32_t) {
      Captions().push_back(aCaption);
      Texts().push_back(aText);
      return Platform::IDOK;
    });
    // A marker: a test that still finds "before" knows that the export did not touch the
    // clipboard.
    Forms::Clipboard()->SetAsText(u"before");
    AddWord(u"kelimee", 3);
    AddWord(u"Ankra", 12);
    AddWord(u"buyuk", 1);
    AddWord(u"Zeytinn", 2);
    AddWord(u"armutt", 5);
    // The right-hand list: sorted alphabetically ignoring case.
    Dialog->MoveToExcluded(4);  // armutt
    // Rows are moved from the highest index down, so that removing one does not shift those still
    // to be moved. Ankra (12) and buyuk (1) stay on the left.
    Dialog->MoveToExcluded(3);  // Zeytinn
    Dialog->MoveToExcluded(0);  // kelimee
  }
  void TearDown() override {
    Platform::SetMessageBoxSink(FOldSink);
    Platform::SetProcessStarter(nullptr);
    ReviewDialogTest::TearDown();
  }
  // Binary mode keeps line ends as they were written.
  static std::string ReadAll(const std::string& aPath) {
    std::ifstream in(aPath, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  Platform::TMessageBoxSink FOldSink;
};

// The first argument of ExportWords picks the list: true the right-hand one, false the left. The
// Discard actions export the left list, the Accept actions the right.
TEST_F(ExportDialogTest, CopyGivesEachListInItsOrder) {
  Dialog->WordListView->ColumnClick(0);  // the left list by word: Ankra, buyuk
  Dialog->ActionDiscardCopy->Execute();
  EXPECT_EQ(Forms::Clipboard()->AsText(), u"Ankra\r\nbuyuk\r\n");
  Dialog->WordListView->ColumnClick(0);  // descending
  Dialog->ExportWords(false, etClipboard);
  EXPECT_EQ(Forms::Clipboard()->AsText(), u"buyuk\r\nAnkra\r\n");
  Dialog->ActionAcceptCopy->Execute();
  EXPECT_EQ(Forms::Clipboard()->AsText(), u"armutt\r\nkelimee\r\nZeytinn\r\n");
  Dialog->ExportWords(true, etMSExcel);
  EXPECT_EQ(Forms::Clipboard()->AsText(), u"armutt\t5\r\nkelimee\t3\r\nZeytinn\t2\r\n");
  // The Excel form adds a tab and the count to each word. The descending order from the second
  // header click still holds, so buyuk comes before Ankra.
  Dialog->ExportWords(false, etMSExcel);
  EXPECT_EQ(Forms::Clipboard()->AsText(), u"buyuk\t1\r\nAnkra\t12\r\n");
  EXPECT_EQ(Started().size(), 2u);  // the two workbooks
}

TEST_F(ExportDialogTest, AnEmptyListExportsNothing) {
  // Index 1 goes before index 0 for the same reason as in SetUp; this empties the left list.
  Dialog->MoveToExcluded(1);
  Dialog->MoveToExcluded(0);
  ASSERT_EQ(Dialog->FUnknownWords->Count(), 0);
  for (TExportTarget target : {etClipboard, etMSWord, etMSExcel}) Dialog->ExportWords(false, target);
  EXPECT_EQ(Forms::Clipboard()->AsText(), u"before");
  EXPECT_TRUE(Started().empty());
  EXPECT_TRUE(Captions().empty());
}

TEST_F(ExportDialogTest, OpeningWritesTheListAndLeavesTheTextOnTheClipboard) {
  Dialog->ActionAcceptOpenMSWord->Execute();
  EXPECT_EQ(Forms::Clipboard()->AsText(), u"armutt\r\nkelimee\r\nZeytinn\r\n");
  ASSERT_EQ(Started().size(), 1u);
  // The document is read back from the path given to the opener, which only the recorder received.
  std::string document = ReadAll(Started()[0].back());
  EXPECT_THAT(document, HasSubstr("<text:p>armutt</text:p>\n   <text:p>kelimee</text:p>\n   <text:p>Zeytinn</text:p>"));

  Dialog->ActionDiscardOpenMSExcel->Execute();
  EXPECT_EQ(Forms::Clipboard()->AsText(), u"Ankra\t12\r\nbuyuk\t1\r\n");
  ASSERT_EQ(Started().size(), 2u);
  const std::string workbook = Started()[1].back();
  // If there is no temporary folder, "?" makes the comparison fail instead of value() throwing.
  EXPECT_EQ(Platform::ExtractFilePath(workbook), Platform::TempFolder().value_or("?"));
  EXPECT_THAT(workbook, testing::EndsWith(".xlsx"));
  EXPECT_TRUE(std::filesystem::is_regular_file(workbook));
  EXPECT_TRUE(Captions().empty());
}

TEST_F(ExportDialogTest, AFailureIsShownOnceWithTheDialogsCaption) {
  // Opening the folder's permissions to everyone makes TempFolder() return nothing, so the export
  // has nowhere to write. The assertion below confirms this before the commands run.
  std::filesystem::permissions(Platform::TempFolder().value(), std::filesystem::perms::all);
  ASSERT_FALSE(Platform::TempFolder().has_value());
  Dialog->ActionDiscardOpenMSWord->Execute();
  ASSERT_EQ(Captions().size(), 1u);
  EXPECT_EQ(Captions()[0], Dialog->Caption());
  EXPECT_FALSE(Dialog->Caption().empty());
  // The text reaches the clipboard even though the file could not be written.
  EXPECT_EQ(Forms::Clipboard()->AsText(), u"Ankra\r\nbuyuk\r\n");
  Dialog->ActionAcceptOpenMSExcel->Execute();
  // Captions is not cleared in between, so two means exactly one more message for the second
  // command.
  EXPECT_EQ(Captions().size(), 2u);
  EXPECT_TRUE(Started().empty());
}

// A former fault: an opener that started but failed (xdg-open finds no
// application for the file and exits non-zero) counted as success. The real
// opener program is replaced by a script on PATH.
TEST_F(ExportDialogTest, AnOpenerThatFailsAfterItStartedGetsTheMessageOfAMissingOne) {
  // Removes the recorder installed by SetUp, so that the script is really started.
  Platform::SetProcessStarter(nullptr);
  const std::string bin = FScratch.Path("bin");
  std::filesystem::create_directories(bin);
  const char* path = std::getenv("PATH");
  // The script's folder comes first and is found before an installed opener. The rest of PATH is
  // kept because the script calls sleep.
  FScratch.Set("PATH", bin + ":" + (path ? path : "/usr/bin:/bin"));
  struct TCase {
    const char* Why;
    const char* Script;
    uint32_t TicksPerStep;  // the watch's clock; it gives up after kOpenerWatchTime
    bool Reported;
  };
  // In the third case the first step already moves the clock by the full watch time while the
  // script sleeps for 0.3 s, so its exit code 4 comes too late to be reported.
  const TCase cases[] = {
      {"no application for the file", "exit 4", kOpenerWatchInterval, true},
      {"the application opened", "exit 0", kOpenerWatchInterval, false},
      {"still running when the watch ends", "sleep 0.3; exit 4", kOpenerWatchTime, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Why);
    Captions().clear();
    Texts().clear();
    // The temporary stream closes at the end of this statement, so the script is complete before
    // it is started. Each case overwrites the previous script.
    std::ofstream(bin + "/xdg-open") << "#!/bin/sh\n" << c.Script << "\n";
    std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
    Dialog->ActionDiscardOpenMSWord->Execute();
    EXPECT_TRUE(Captions().empty());  // the dialog goes on while the opener runs
    // Real time for the script to end; the watch's clock stays inside its window
    // in the first two cases.
    for (int step = 0; step < 40 && Captions().empty(); ++step) {
      Platform::Sleep(20);
      // Sleeping lets the script progress but does not move this clock; it has to be advanced
      // before CheckTimers for the watch's timer to fall due.
      Ticks() += c.TicksPerStep;
      Forms::Application->CheckTimers();
    }
    // With no message the loop has run all 40 steps, about 0.8 s. This extra wait and one more
    // interval would still catch a report that comes late.
    if (!c.Reported) {
      Platform::Sleep(400);
      Ticks() += kOpenerWatchInterval;
      Forms::Application->CheckTimers();
    }
    // An assertion rather than an expectation, because the lines below index the first entry.
    ASSERT_EQ(Captions().size(), c.Reported ? 1u : 0u);
    if (c.Reported) {
      EXPECT_EQ(Captions()[0], Dialog->Caption());
      EXPECT_THAT(Platform::ToUtf8(Texts()[0]), HasSubstr("No application could be started to open \""));
      EXPECT_THAT(Platform::ToUtf8(Texts()[0]), HasSubstr(".fodt\""));
    }
  }
}

}  // namespace
}  // namespace ReviewTest
