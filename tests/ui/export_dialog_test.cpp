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
#include "review_list_fixture.h"

namespace ReviewTest {
namespace {

using ::testing::HasSubstr;

std::vector<std::vector<std::string>>& Started() {
  static std::vector<std::vector<std::string>> s;
  return s;
}
std::vector<std::u16string>& Captions() {
  static std::vector<std::u16string> c;
  return c;
}

class ExportDialogTest : public ReviewDialogTest {
 protected:
  void SetUp() override {
    ReviewDialogTest::SetUp();
    Started().clear();
    Captions().clear();
    Platform::SetProcessStarter([](const std::string& aProgram, const std::vector<std::string>& aArgs) {
      std::vector<std::string> call{aProgram};
      call.insert(call.end(), aArgs.begin(), aArgs.end());
      Started().push_back(call);
      return true;
    });
    FOldSink = Platform::SetMessageBoxSink([](const std::u16string&, const std::u16string& aCaption, uint32_t) {
      Captions().push_back(aCaption);
      return Platform::IDOK;
    });
    Forms::Clipboard()->SetAsText(u"before");
    AddWord(u"kelimee", 3);
    AddWord(u"Ankra", 12);
    AddWord(u"buyuk", 1);
    AddWord(u"Zeytinn", 2);
    AddWord(u"armutt", 5);
    // The right-hand list: sorted alphabetically ignoring case.
    Dialog->MoveToExcluded(4);  // armutt
    Dialog->MoveToExcluded(3);  // Zeytinn
    Dialog->MoveToExcluded(0);  // kelimee
  }
  void TearDown() override {
    Platform::SetMessageBoxSink(FOldSink);
    Platform::SetProcessStarter(nullptr);
    ReviewDialogTest::TearDown();
  }
  static std::string ReadAll(const std::string& aPath) {
    std::ifstream in(aPath, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  Platform::TMessageBoxSink FOldSink;
};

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
  Dialog->ExportWords(false, etMSExcel);
  EXPECT_EQ(Forms::Clipboard()->AsText(), u"buyuk\t1\r\nAnkra\t12\r\n");
  EXPECT_EQ(Started().size(), 2u);  // the two workbooks
}

TEST_F(ExportDialogTest, AnEmptyListExportsNothing) {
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
  std::string document = ReadAll(Started()[0].back());
  EXPECT_THAT(document, HasSubstr("<text:p>armutt</text:p>\n   <text:p>kelimee</text:p>\n   <text:p>Zeytinn</text:p>"));

  Dialog->ActionDiscardOpenMSExcel->Execute();
  EXPECT_EQ(Forms::Clipboard()->AsText(), u"Ankra\t12\r\nbuyuk\t1\r\n");
  ASSERT_EQ(Started().size(), 2u);
  const std::string workbook = Started()[1].back();
  EXPECT_EQ(Platform::ExtractFilePath(workbook), Platform::TempFolder().value_or("?"));
  EXPECT_THAT(workbook, testing::EndsWith(".xlsx"));
  EXPECT_TRUE(std::filesystem::is_regular_file(workbook));
  EXPECT_TRUE(Captions().empty());
}

TEST_F(ExportDialogTest, AFailureIsShownOnceWithTheDialogsCaption) {
  std::filesystem::permissions(Platform::TempFolder().value(), std::filesystem::perms::all);
  ASSERT_FALSE(Platform::TempFolder().has_value());
  Dialog->ActionDiscardOpenMSWord->Execute();
  ASSERT_EQ(Captions().size(), 1u);
  EXPECT_EQ(Captions()[0], Dialog->Caption());
  EXPECT_FALSE(Dialog->Caption().empty());
  EXPECT_EQ(Forms::Clipboard()->AsText(), u"Ankra\r\nbuyuk\r\n");
  Dialog->ActionAcceptOpenMSExcel->Execute();
  EXPECT_EQ(Captions().size(), 2u);
  EXPECT_TRUE(Started().empty());
}

}  // namespace
}  // namespace ReviewTest
