// The automation route of the export (Windows): the calls made on the office
// programs, in order, against a recording stand-in for the automation
// servers; a failing step is shown once and the program is told to quit.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/Automation.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "ui/UWordListExport.h"

namespace {

using Platform::TAutomationCall;
using Platform::TAutomationObject;
using Platform::TAutomationValue;

// Runs PasteIntoWord and PasteIntoExcel against objects that record calls instead of carrying them
// out. The fixture installs a creator that returns a TStandIn, and each object obtained from it
// shares the same TServer, so a single log holds the calls on the whole object tree in order.
// Message boxes go to a sink that collects them. The tests compare the log with the two step
// lists, make one chosen step raise, or replace the creator to make the start itself fail.
// Arguments and values enter the log through Show.
std::string Show(const TAutomationValue& aValue) {
  if (const auto* n = std::get_if<int32_t>(&aValue)) return std::to_string(*n);
  if (const auto* b = std::get_if<bool>(&aValue)) return *b ? "true" : "false";
  if (const auto* s = std::get_if<std::u16string>(&aValue)) return "\"" + Platform::ToUtf8(*s) + "\"";
  return "?";
}

// Every call is logged as "Name(args)" or "Name=value"; a property gives a
// new stand-in object; the call named FailAt raises.
struct TServer {
  std::vector<std::string> Log;
  // Compared with the whole log entry, arguments and value included, so a property set is named as
  // "Visible=true" and not as "Visible".
  std::string FailAt;
};

class TStandIn : public Platform::TAutomationDispatch {
 public:
  explicit TStandIn(std::shared_ptr<TServer> aServer) : FServer(std::move(aServer)) {}
  TAutomationValue Invoke(const std::u16string& aName, TAutomationCall aCall,
                          const std::vector<TAutomationValue>& aArgs) override {
    std::string entry = Platform::ToUtf8(aName);
    // A property set carries its new value as the first argument; at() raises if a caller passes
    // none.
    if (aCall == TAutomationCall::acSet) {
      entry += "=" + Show(aArgs.at(0));
    } else if (!aArgs.empty()) {
      entry += "(";
      for (size_t i = 0; i < aArgs.size(); ++i) {
        if (i) entry += ",";
        entry += Show(aArgs[i]);
      }
      entry += ")";
    }
    // Logged before the check below, so the failing step is itself the last entry ahead of the
    // clean-up calls.
    FServer->Log.push_back(entry);
    if (entry == FServer->FailAt) throw Platform::EAutomationError("The server refused " + entry + ".");
    // The window handle is a number, so this property must be answered before the general rule
    // that a get returns an object.
    if (aName == u"HWnd") return int32_t(0);
    if (aCall == TAutomationCall::acGet) return TAutomationObject(std::make_shared<TStandIn>(FServer));
    // Anything other than a get yields a default value. The log doesn't tell a get from a method
    // call; both appear as the bare name.
    return {};
  }

 private:
  // Shared, so objects handed out by earlier gets keep the log alive as long as they exist.
  std::shared_ptr<TServer> FServer;
};

struct TMessage {
  std::u16string Text, Caption;
};

class ExportAutomationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both hooks capture this fixture, so TearDown has to take them out again before the fixture
    // is destroyed.
    FOldSink = Platform::SetMessageBoxSink([this](const std::u16string& t, const std::u16string& c, uint32_t) {
      Messages.push_back({t, c});
      return Platform::IDOK;
    });
    Platform::SetAutomationCreator([this](const std::u16string& aProgId) {
      Created.push_back(Platform::ToUtf8(aProgId));
      return TAutomationObject(std::make_shared<TStandIn>(Server));
    });
  }
  void TearDown() override {
    Platform::SetAutomationCreator(nullptr);
    Platform::SetMessageBoxSink(FOldSink);
  }
  std::shared_ptr<TServer> Server = std::make_shared<TServer>();
  std::vector<std::string> Created;
  std::vector<TMessage> Messages;
  Platform::TMessageBoxSink FOldSink;
};

// Saved is set after the paste, so that the program regards the document as unchanged, and the
// window is shown last.
const std::vector<std::string> kWordSteps = {"Documents", "Add", "Activate", "Content", "Paste", "Saved=true",
                                             "Visible=true"};
// The bold headings go into row 1 and the list is pasted from cell (2,1), beneath them. Filter and
// column widths come after the paste because they work on the pasted cells.
const std::vector<std::string> kExcelSteps = {
    "WorkBooks", "Add", "Activate", "WorkSheets(1)", "Activate",
    "Cells(1,1)", "Font", "Bold=true", "Value=\"Word\"",
    "Cells(1,2)", "Font", "Bold=true", "Value=\"Count\"",
    "Cells(2,1)", "Select", "Paste", "Cells", "AutoFilter", "Columns(1)", "AutoFit", "Columns(2)", "AutoFit",
    "Cells(2,1)", "Select", "Saved=true", "Visible=true", "HWnd"};

TEST_F(ExportAutomationTest, TheProgramsPasteTheClipboardInTheDocumentedSteps) {
  PasteIntoWord(u"Review");
  EXPECT_EQ(Created, std::vector<std::string>{"Word.Application"});
  EXPECT_EQ(Server->Log, kWordSteps);
  // The log is emptied between the two programs, but Created keeps growing, which is why the next
  // check looks at its last element.
  Server->Log.clear();
  PasteIntoExcel(u"Review");
  EXPECT_EQ(Created.back(), "Excel.Application");
  EXPECT_EQ(Server->Log, kExcelSteps);
  EXPECT_TRUE(Messages.empty());
}

TEST_F(ExportAutomationTest, AFailingStepIsShownOnceAndTheProgramIsToldToQuit) {
  struct TCase {
    bool Excel;
    std::string FailAt;
    std::vector<std::string> CleanUp;  // the calls after the failing one
  };
  // Word is told to quit without saving. Excel first closes its workbook without saving, provided
  // one has been added, and then quits.
  const TCase cases[] = {
      {false, "Documents", {"Quit(false)"}},
      {false, "Paste", {"Quit(false)"}},
      {false, "Visible=true", {"Quit(false)"}},
      {true, "WorkBooks", {"Quit"}},  // no workbook yet
      {true, "Paste", {"Close(false)", "Quit"}},
      {true, "HWnd", {"Close(false)", "Quit"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.FailAt);
    Server->Log.clear();
    Server->FailAt = c.FailAt;
    Messages.clear();
    // Once the program has been created, an error in a step stays inside the function and ends up
    // as a message box with the given caption.
    EXPECT_NO_THROW(c.Excel ? PasteIntoExcel(u"Vesku Review") : PasteIntoWord(u"Vesku Review"));
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0].Caption, u"Vesku Review");
    EXPECT_EQ(Platform::ToUtf8(Messages[0].Text), "The server refused " + c.FailAt + ".");
    const std::vector<std::string>& steps = c.Excel ? kExcelSteps : kWordSteps;
    // Takes the steps up to and including the failing one. FailAt must occur in the list, since
    // going one past end() is undefined. For "WorkBooks" this leaves one step, and with its
    // clean-up the log is "WorkBooks", "Quit".
    std::vector<std::string> expected(steps.begin(), std::find(steps.begin(), steps.end(), c.FailAt) + 1);
    expected.insert(expected.end(), c.CleanUp.begin(), c.CleanUp.end());
    EXPECT_EQ(Server->Log, expected);
  }
}

TEST_F(ExportAutomationTest, AProgramThatCannotStartIsTheCallersErrorAndNoDispatchIsIgnored) {
  Platform::SetAutomationCreator([](const std::u16string&) -> TAutomationObject {
    throw Platform::EAutomationError("not registered");
  });
  EXPECT_THROW(PasteIntoWord(u"Review"), Platform::EAutomationError);
  EXPECT_THROW(PasteIntoExcel(u"Review"), Platform::EAutomationError);
  // An empty object without an exception makes both functions return quietly, with no message.
  Platform::SetAutomationCreator([](const std::u16string&) { return TAutomationObject(); });
  EXPECT_NO_THROW(PasteIntoWord(u"Review"));
  EXPECT_NO_THROW(PasteIntoExcel(u"Review"));
  EXPECT_TRUE(Messages.empty());
}

// The user reads what is missing and where the list is, not the system's code.
TEST_F(ExportAutomationTest, AProgramThatIsNotInstalledIsSaidInPlainWords) {
  Platform::SetAutomationCreator([](const std::u16string& aProgId) -> TAutomationObject {
    throw Platform::EAutomationNotInstalled("\"" + Platform::ToUtf8(aProgId) + "\" cannot be started: error 0x800401F3");
  });
  const struct {
    void (*Paste)(const std::u16string&);
    const char* Program;
  } cases[] = {{&PasteIntoWord, "Microsoft Word"}, {&PasteIntoExcel, "Microsoft Excel"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Program);
    // The EAutomationNotInstalled handler stands first, so the creator's own exception coming
    // through unchanged counts as a failure and the text checks see just the reworded error.
    try {
      c.Paste(u"Review");
      ADD_FAILURE() << "no error";
    } catch (const Platform::EAutomationNotInstalled& e) {
      ADD_FAILURE() << "the system's error went through: " << e.what();
    } catch (const Platform::EAutomationError& e) {
      const std::string text = e.what();
      EXPECT_EQ(text, NotInstalledMessage(c.Program));
      // Equality with NotInstalledMessage alone would accept any wording, so the parts the user
      // needs are checked separately.
      EXPECT_THAT(text, ::testing::StartsWith(std::string(c.Program) + " is not installed"));
      EXPECT_THAT(text, ::testing::HasSubstr("on the clipboard"));
      EXPECT_THAT(text, ::testing::Not(::testing::HasSubstr("0x")));
    }
  }
  EXPECT_TRUE(Messages.empty());
}

TEST(Automation, WithoutTheSystemsAutomationCreationFailsAndEmptyReferencesRaise) {
  // Skipped where automation exists, because the call could then really start the program.
  if (!Platform::AutomationAvailable()) {
    try {
      Platform::CreateAutomationObject(u"Word.Application");
      ADD_FAILURE() << "created";
    } catch (const Platform::EAutomationError& e) {
      EXPECT_NE(std::string(e.what()).find("\"Word.Application\" cannot be started"), std::string::npos);
    }
  }
  const TAutomationObject none;
  EXPECT_FALSE(none);
  // A default-constructed reference raises an ordinary automation error on use, so callers can
  // handle it like a failed step.
  EXPECT_THROW(none.Call(u"Quit"), Platform::EAutomationError);
  EXPECT_THROW(none.Get(u"Documents"), Platform::EAutomationError);
}

}  // namespace
