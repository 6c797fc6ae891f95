// The three addendum dialogs, driven headless over a real addendum list in a
// scratch folder: the manager (add, edit, delete, active flags, the missing
// folder), the folder dialog (proposal, creation, browser) and the spelling
// selection (ticks become tags).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/UShared.h"
#include "common/UUtils.h"
#include "forms/Forms.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/MessageBox.h"
#include "platform/Settings.h"
#include "platform/Shell.h"
#include "speller/UAddendumFiles.h"
#include "support/Scratch.h"
#include "ui/UAddendumWordsSelectDialog.h"
#include "ui/UAddendumsDirDialog.h"
#include "ui/UManageAddendumsDialog.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;

namespace {

// Prefix of each file the list keeps in its folder: the index is this plus "addendums.cfg", the
// words of Tip are in this plus "Tip.txt". SetUp hands it to the list, and the tests build the
// expected file names from it.
constexpr char16_t CBaseName[] = u"NorvixQASpellerH_tr_TR.";

std::u16string U(const std::string& aUtf8) { return Platform::FromUtf8(aUtf8); }
std::string N(const std::u16string& aText) { return Platform::ToUtf8(aText); }

// A file that cannot be opened reads as an empty string, the same as an empty file. A test that
// compares two readings therefore has to check first that the content is not empty. Binary mode
// keeps CR LF as it is.
std::string ReadBytes(const std::string& aPath) {
  std::ifstream in(aPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Creates the file or replaces its content. The stream is a temporary, so it is closed, and the
// bytes are written out, before the function returns.
void WriteBytes(const std::string& aPath, const std::string& aBytes) {
  std::ofstream(aPath, std::ios::binary) << aBytes;
}

// UTF-16 little-endian bytes of an index text.
std::string IndexBytes(const std::u16string& aText) {
  std::string bytes;
  // Low byte first, and no byte order mark in front: u'1' gives 31 00 and the dotless i (U+0131)
  // gives 31 01.
  for (char16_t c : aText) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return bytes;
}

// Programs the shell was asked to start, while a TShellRecorder lives.
std::vector<std::pair<std::string, std::vector<std::string>>>* gStarted = nullptr;
// Has no state of its own, so it finds the running test's vector through gStarted. It answers true
// without starting anything, so the caller sees a successful start even for a file that does not
// exist.
bool RecordStart(const std::string& aProgram, const std::vector<std::string>& aArgs) {
  if (gStarted) gStarted->emplace_back(aProgram, aArgs);
  return true;
}

struct TMessage {
  std::u16string Text, Caption;
  uint32_t Flags;
};

// The scratch environment, an addendum list over a folder in it, and the
// headless answers of every dialog a test meets.
class AddendumDialogs : public ::testing::Test {
 protected:
  // Has to stay the first member: Folder is initialized from it, and being destroyed last it
  // removes the folder only after List is gone.
  TestSupport::TScratch Scratch;
  // Ends in a slash because file names are appended to it directly. Path only builds the string;
  // SetUp creates the folder.
  std::string Folder = Scratch.Path("addendums") + "/";
  std::unique_ptr<TVkAddendumFilesList> List;

  std::function<void(Forms::TCustomForm&)> OnModal;                // every modal form
  std::function<bool(std::u16string&)> OnInput;                    // the input box
  std::function<bool(const std::u16string&, std::u16string&)> OnBrowse;  // the folder browser
  // Read when a box appears, not when the handler is installed, so a test can change it between
  // two steps.
  int Answer = Platform::IDYES;                                    // every message box
  std::vector<TMessage> Messages;
  std::vector<std::pair<std::string, std::vector<std::string>>> Started;
  std::vector<std::string> ModalForms;  // captions, in showing order

  // Installs the handlers before the folder and the list are made. GoogleTest runs TearDown even
  // after a failed assertion here, so the handlers are taken out again in that case too.
  void SetUp() override {
    // The handler stands in for the user: OnModal has to click whatever closes the form before it
    // returns. A form whose close was refused comes here again and is then listed in ModalForms
    // once more.
    FPreviousModal = Forms::Application->SetShowModalHandler([this](Forms::TCustomForm& aForm) {
      ModalForms.push_back(N(aForm.Caption()));
      if (OnModal) OnModal(aForm);
    });
    FPreviousSink = Platform::SetMessageBoxSink([this](const std::u16string& aText, const std::u16string& aCaption,
                                                       uint32_t aFlags) {
      Messages.push_back({aText, aCaption, aFlags});
      return Answer;
    });
    Forms::Application->OnInputQuery = [this](const std::u16string& aCaption, const std::u16string& aPrompt,
                                              std::u16string& aValue) {
      // Checked here for every test that opens the input box: fixed caption and prompt, and no
      // name proposed.
      EXPECT_EQ(aCaption, u"Norvix Speller");
      EXPECT_EQ(aPrompt, u"Enter a Name for the new Addendum");
      EXPECT_EQ(aValue, u"");
      // Without an OnInput the box counts as cancelled.
      return OnInput ? OnInput(aValue) : false;
    };
    Forms::Application->OnSelectDirectory = [this](const std::u16string& aCaption, std::u16string& aDirectory) {
      return OnBrowse ? OnBrowse(aCaption, aDirectory) : false;
    };
    gStarted = &Started;
    Platform::SetProcessStarter(&RecordStart);
    // The proposed addendum folder depends on this file name: QAHost.EXE becomes the "qahost" part
    // of .../Vesku/qahost/Addendums/.
    Vesku::Common::SetHostExecutableOverride("/opt/norvix/QAHost.EXE");
    ASSERT_TRUE(Platform::ForceDirectories(Folder));
    // The list starts without a folder. A test picks one with UseFolder or SetBaseDir, or leaves
    // it empty to meet the question about the missing folder.
    List = std::make_unique<TVkAddendumFilesList>(CBaseName);
  }
  // The handlers hold a pointer to this fixture and gStarted points into it, so all of them must
  // be gone before the fixture is destroyed. The starter is removed before the pointer it uses is
  // cleared.
  void TearDown() override {
    Vesku::Common::SetHostExecutableOverride(std::nullopt);
    Platform::SetProcessStarter(nullptr);
    gStarted = nullptr;
    Forms::Application->OnSelectDirectory = nullptr;
    Forms::Application->OnInputQuery = nullptr;
    Platform::SetMessageBoxSink(FPreviousSink);
    Forms::Application->SetShowModalHandler(FPreviousModal);
  }

  // The list over Folder, loaded from an index text.
  void UseFolder(const std::u16string& aIndex = u"") {
    // The index must be on disk before SetBaseDir, which loads the addendums from it. Each line is
    // a flag, the name and CR LF: "0Hukuk" is an inactive Hukuk, "1Genel" an active Genel. With an
    // empty aIndex no file is written.
    if (!aIndex.empty()) WriteBytes(Folder + N(CBaseName) + "addendums.cfg", IndexBytes(aIndex));
    List->SetBaseDir(U(Folder));
  }
  // Uses aName unchanged, so it suits only names that need no replacement in a file name; "a:b"
  // would not give the list's file.
  std::string FileOf(const std::string& aName) const { return Folder + N(CBaseName) + aName + ".txt"; }

  // Shows the manager over List; aDrive runs while it is shown.
  int32_t Manage(std::function<void(TManageAddendumsDialog&)> aDrive) {
    // aDrive is copied because OnModal outlives this call. Other forms, such as the folder dialog,
    // fail the cast and are left without a click.
    OnModal = [aDrive](Forms::TCustomForm& aForm) {
      if (auto* manager = dynamic_cast<TManageAddendumsDialog*>(&aForm)) aDrive(*manager);
    };
    return ShowManageAddendumsDialog(nullptr, *List);
  }

  // What the dialog shows. Compared with Addendums(), which reads the list itself, it tells
  // whether the ticks have been applied yet.
  static std::vector<std::pair<std::u16string, bool>> Items(TManageAddendumsDialog& aDialog) {
    std::vector<std::pair<std::u16string, bool>> items;
    for (int32_t i = 0; i < aDialog.AddendumList->ItemCount(); ++i)
      items.emplace_back(aDialog.AddendumList->Item(i)->Caption(), aDialog.AddendumList->Checked(i));
    return items;
  }
  std::vector<std::pair<std::u16string, bool>> Addendums() const {
    std::vector<std::pair<std::u16string, bool>> addendums;
    for (int32_t i = 0; i < List->AddendumCount(); ++i)
      addendums.emplace_back(List->GetAddendum(i)->Name(), List->GetAddendum(i)->IsActive());
    return addendums;
  }
  // Types aName into the next input box and confirms it.
  void TypeName(const std::u16string& aName) {
    // Stays installed after the first box: each later one gets the same name until OnInput is
    // replaced or cleared.
    OnInput = [aName](std::u16string& aValue) {
      aValue = aName;
      return true;
    };
  }

 private:
  std::function<void(Forms::TCustomForm&)> FPreviousModal;
  Platform::TMessageBoxSink FPreviousSink;
};

}  // namespace

// ---- the manager ------------------------------------------------------------------------------------

TEST_F(AddendumDialogs, TheManagerListsTheAddendumsAndAppliesTheTicksOnlyOnClose) {
  UseFolder(u"1Tıp\r\n0Hukuk\r\n1Genel\r\n");
  // The reference for the comparison after Close. The assertion below matters: a missing file
  // reads as empty both times and would make that comparison pass without proving anything.
  const std::string index = ReadBytes(N(List->IndexFileName()));
  ASSERT_FALSE(index.empty());

  // Closed otherwise (the window closed): the ticks are dropped.
  EXPECT_EQ(Manage([&](TManageAddendumsDialog& d) {
              EXPECT_THAT(Items(d), ElementsAre(Pair(u"Tıp", true), Pair(u"Hukuk", false), Pair(u"Genel", true)));
              d.AddendumList->SetChecked(0, false);
              d.Close();
            }),
            Forms::mrCancel);
  EXPECT_THAT(Addendums(), ElementsAre(Pair(u"Tıp", true), Pair(u"Hukuk", false), Pair(u"Genel", true)));

  // Closed with Close: every item's tick becomes its addendum's flag; nothing is saved.
  EXPECT_EQ(Manage([&](TManageAddendumsDialog& d) {
              d.AddendumList->SetChecked(0, false);
              d.AddendumList->SetChecked(1, true);
              d.CloseButton->Click();
            }),
            Forms::mrOk);
  EXPECT_THAT(Addendums(), ElementsAre(Pair(u"Tıp", false), Pair(u"Hukuk", true), Pair(u"Genel", true)));
  // The flags of Tıp and Hukuk differ from the index now, yet the file still has its old bytes:
  // Close changes the list in memory only.
  EXPECT_EQ(ReadBytes(Folder + N(CBaseName) + "addendums.cfg"), index);
  EXPECT_THAT(Messages, IsEmpty());  // the folder is valid: no question about it
}

TEST_F(AddendumDialogs, AddRefusesEmptyCancelledAndExistingNamesSilently) {
  struct TCase {
    const char* Why;
    std::u16string Index;  // addendums before
    std::optional<std::u16string> Typed;  // nullopt: the input box is cancelled
    std::vector<std::u16string> After;    // names afterwards
  };
  // The typed name is first turned into its file name form and then compared without regard to
  // ASCII case: "A:B" becomes "A_B", which matches "a_b" and is refused. The dotless i is not
  // ASCII, so "TIP" does not match "Tıp" and is added. A name with a control character or line
  // separator is refused whole, not shortened.
  const std::vector<TCase> cases = {
      {"cancelled", u"1Tip\r\n", std::nullopt, {u"Tip"}},
      {"empty name confirmed", u"1Tip\r\n", u"", {u"Tip"}},
      {"same name, other ASCII case", u"1Tip\r\n", u"TIP", {u"Tip"}},
      {"dotless i is no case of I", u"1Tıp\r\n", u"TIP", {u"Tıp", u"TIP"}},
      {"new name", u"1Tip\r\n", u"Hukuk", {u"Tip", u"Hukuk"}},
      {"':' becomes '_' like the file name", u"1Tip\r\n", u"a:b", {u"Tip", u"a_b"}},
      {"its file name exists already", u"1a_b\r\n", u"a?b", {u"a_b"}},
      {"its file name exists, typed as shown", u"1a_b\r\n", u"A:B", {u"a_b"}},
      // A line end would split the index line: control characters are refused.
      {"CR LF pasted into the name", u"1Tip\r\n", u"Hu\r\nkuk", {u"Tip"}},
      {"LF alone", u"1Tip\r\n", u"Hukuk\n", {u"Tip"}},
      {"a TAB", u"1Tip\r\n", u"Hu\tkuk", {u"Tip"}},
      {"a C1 control", u"1Tip\r\n", u"Hu\u0085kuk", {u"Tip"}},
      {"the Unicode line separator", u"1Tip\r\n", u"Hu\u2028kuk", {u"Tip"}},
      {"letters beyond ASCII are fine", u"1Tip\r\n", u"Çağrı İşleri", {u"Tip", u"Çağrı İşleri"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Why);
    // Each case starts from an empty folder, so no index or word file of the case before can take
    // part.
    std::filesystem::remove_all(Folder);
    ASSERT_TRUE(Platform::ForceDirectories(Folder));
    // Takes the list off the folder first. The path is the same in each case, so otherwise the
    // SetBaseDir in UseFolder would set the value the list already has.
    List->SetBaseDir(u"");
    UseFolder(c.Index);
    const std::string indexBefore = ReadBytes(N(List->IndexFileName()));
    // A cancelled case has to clear OnInput, as a name typed by an earlier case would still be
    // installed.
    if (c.Typed) TypeName(*c.Typed);
    else OnInput = nullptr;
    Manage([&](TManageAddendumsDialog& d) {
      d.AddButton->Click();
      std::vector<std::u16string> shown;
      for (auto& [name, ticked] : Items(d)) {
        shown.push_back(name);
        EXPECT_TRUE(ticked);
      }
      EXPECT_EQ(shown, c.After);  // the view shows the addendums as they are named
      d.CloseButton->Click();
    });
    std::vector<std::u16string> names;
    for (auto& [name, active] : Addendums()) names.push_back(name);
    EXPECT_EQ(names, c.After);
    EXPECT_THAT(Messages, IsEmpty());
    // Each case starts with one addendum, so more than one afterwards means that the name was
    // added.
    if (c.After.size() > 1) {
      // A new addendum is listed in the index at once; its file waits for its first word.
      std::u16string index;
      // The flag is 1 on each line: the first addendum starts active, and a new one is active from
      // the start.
      for (const auto& name : c.After) index += u"1" + name + u"\r\n";
      EXPECT_EQ(ReadBytes(N(List->IndexFileName())), IndexBytes(index));
      // New addendums go to the end, so index 1 is the one just added.
      EXPECT_FALSE(Platform::FileExists(N(List->GetAddendum(1)->FileName())));
    } else {
      EXPECT_EQ(ReadBytes(N(List->IndexFileName())), indexBefore);
    }
  }
}

TEST_F(AddendumDialogs, TypedNamesNeverLeadOutOfTheFolder) {
  UseFolder();
  // Each of these is accepted as a name, but the separators and dots in it must not act as a path
  // once it is part of a file name.
  for (const std::u16string name : {u"..", u"../../evil", u"a/b", u"c\\d", u"/etc/passwd", u"-x", u"~"}) {
    SCOPED_TRACE(N(name));
    TypeName(name);
    Manage([](TManageAddendumsDialog& d) {
      d.AddButton->Click();
      d.CloseButton->Click();
    });
    TVkAddendumFile* added = List->GetAddendum(List->AddendumCount() - 1);
    ASSERT_NE(added, nullptr);
    const std::filesystem::path file = N(added->FileName());
    // Folder ends in a slash, so its parent_path is the folder itself: "/x/addendums/" gives
    // "/x/addendums". The file must lie directly in it, not in a subfolder.
    EXPECT_EQ(file.parent_path(), std::filesystem::path(Folder).parent_path());
    // rfind with position 0 tests for a prefix. With the base name in front, "-x" cannot begin the
    // file name and ".." cannot be the whole of it.
    EXPECT_EQ(file.filename().string().rfind(N(CBaseName), 0), 0u) << file;
    // Written and opened where the folder is, nowhere else.
    added->Add(u"kelime");
    added->SaveToDisk();
    EXPECT_TRUE(Platform::FileExists(file.string()));
  }
  // All seven were added, so no two of them were turned into the same file name.
  EXPECT_EQ(List->AddendumCount(), 7);
  // The seven addendums, the index, its backup and the lock of the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder), std::filesystem::directory_iterator()), 10);
}

TEST_F(AddendumDialogs, EditOpensEverySelectedAddendumFileAsOneArgument) {
  UseFolder(u"1Tıp\r\n1Hukuk\r\n1Genel\r\n");
  Manage([&](TManageAddendumsDialog& d) {
    // The actions update their enabled state when the application is idle, so Idle has to run
    // before Enabled is read, here and after the selection below.
    Forms::Application->Idle();
    EXPECT_FALSE(d.EditAction->Enabled());
    EXPECT_FALSE(d.DeleteAction->Enabled());
    d.EditButton->Click();  // nothing selected: nothing opens
    EXPECT_THAT(Started, IsEmpty());

    // Row 2 is clicked before row 0 on purpose: the files must open in list order, Tıp before
    // Genel, not in the order of the clicks.
    d.AddendumList->ClickRow(2);
    d.AddendumList->ClickRow(0, {Forms::ssCtrl});
    Forms::Application->Idle();
    EXPECT_TRUE(d.EditAction->Enabled());
    EXPECT_TRUE(d.DeleteAction->Enabled());
    d.EditButton->Click();
    d.CloseButton->Click();
  });
  // First to last selected; the file of an addendum without words does not
  // exist yet, and that is not reported.
  ASSERT_EQ(Started.size(), 2u);
  // One start per file, with the whole path as its single argument.
  EXPECT_THAT(Started[0].second, ElementsAre(FileOf("Tıp")));
  EXPECT_THAT(Started[1].second, ElementsAre(FileOf("Genel")));
  EXPECT_EQ(Started[0].first, Started[1].first);
  EXPECT_THAT(Messages, IsEmpty());
}

TEST_F(AddendumDialogs, EditNeverHandsTheOpenerSomethingThatReadsAsAnOption) {
  // A path that begins with a dash could be read as an option by the program that opens it. The
  // expected argument therefore begins with "./", while the list keeps the folder as it was set.
  List->SetBaseDir(u"-folder");  // relative and odd; kept as the user set it
  List->AddAddendum(u"Tip");
  Answer = Platform::IDOK;
  Manage([&](TManageAddendumsDialog& d) {
    d.AddendumList->ClickRow(0);
    d.EditButton->Click();
    d.CloseButton->Click();
  });
  ASSERT_EQ(Started.size(), 1u);
  // The file name follows the folder after the system's delimiter.
  EXPECT_THAT(Started[0].second,
              ElementsAre(Platform::IncludeTrailingPathDelimiter("./-folder") + N(CBaseName) + "Tip.txt"));
}

TEST_F(AddendumDialogs, DeletingTwoAsksOnceRemovesBothFilesAndCloseAppliesTheRest) {
  UseFolder(u"1Tıp\r\n1Hukuk\r\n1Genel\r\n");
  // An addendum has no file before its first word is saved, so each gets one; otherwise there
  // would be nothing on disk to delete.
  for (int32_t i = 0; i < 3; ++i) {
    List->GetAddendum(i)->Add(u"kelime");
    List->GetAddendum(i)->SaveToDisk();
  }
  const std::string index = ReadBytes(N(List->IndexFileName()));

  // No: nothing happens.
  Answer = Platform::IDNO;
  Manage([&](TManageAddendumsDialog& d) {
    d.AddendumList->ClickRow(0);
    d.DeleteButton->Click();
    EXPECT_EQ(d.AddendumList->ItemCount(), 3);
    d.CloseButton->Click();
  });
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0].Text, u"Do you really want to delete the selected Addendums?");
  EXPECT_EQ(Messages[0].Caption, u"Norvix Speller");
  EXPECT_EQ(Messages[0].Flags, Platform::MB_YESNO | Platform::MB_ICONQUESTION);
  EXPECT_TRUE(Platform::FileExists(FileOf("Tıp")));

  // Drops the question answered with No, so that the count of one below shows that two files are
  // deleted after a single question.
  Messages.clear();
  Answer = Platform::IDYES;
  Manage([&](TManageAddendumsDialog& d) {
    d.AddendumList->ClickRow(0);
    d.AddendumList->ClickRow(2, {Forms::ssCtrl});
    d.DeleteButton->Click();
    EXPECT_THAT(Items(d), ElementsAre(Pair(u"Hukuk", true)));
    // Hukuk was row 1 and is row 0 after the deletion. Close must give this tick to Hukuk and not
    // to whatever had index 0 before.
    d.AddendumList->SetChecked(0, false);
    d.CloseButton->Click();
  });
  EXPECT_EQ(Messages.size(), 1u);
  EXPECT_FALSE(Platform::FileExists(FileOf("Tıp")));
  EXPECT_FALSE(Platform::FileExists(FileOf("Genel")));
  EXPECT_TRUE(Platform::FileExists(FileOf("Hukuk")));
  EXPECT_THAT(Addendums(), ElementsAre(Pair(u"Hukuk", false)));
  // The index is rewritten with the list's next save, not here.
  EXPECT_EQ(ReadBytes(N(List->IndexFileName())), index);
  // Writes what is left in memory: Tıp and Genel are gone and Hukuk has the flag 0 from its
  // cleared tick.
  List->SaveToDisk();
  EXPECT_EQ(ReadBytes(N(List->IndexFileName())), IndexBytes(u"0Hukuk\r\n"));
}

TEST_F(AddendumDialogs, WithoutAValidFolderTheManagerAsksForOneOnActivation) {
  const std::u16string proposal = U(Scratch.Path("data") + "/Vesku/qahost/Addendums/");
  // The proposed folder already holds addendums of an earlier installation.
  ASSERT_TRUE(Platform::ForceDirectories(N(proposal)));
  // An inactive addendum in the proposed folder shows later that the list was loaded from there
  // and not merely pointed at it.
  WriteBytes(N(proposal) + N(CBaseName) + "addendums.cfg", IndexBytes(u"0Eski\r\n"));
  ASSERT_EQ(List->BaseDir(), u"");

  std::vector<std::u16string> proposed;
  // Runs nested. The manager's activation brings the message and the folder dialog, which is
  // cancelled. The manager's branch then shows another window, which matches neither cast and
  // closes at once. That activates the manager again, and this time the folder dialog is
  // confirmed.
  OnModal = [&](Forms::TCustomForm& aForm) {
    if (auto* folder = dynamic_cast<TAddendumsDirDialog*>(&aForm)) {
      proposed.push_back(folder->AddendumDirEdit->Text());
      if (proposed.size() == 1) folder->CancelButton->Click();
      else folder->OKButton->Click();
    } else if (auto* manager = dynamic_cast<TManageAddendumsDialog*>(&aForm)) {
      // Cancelled once: the manager is usable, and asked again only when it
      // becomes active again (here: after another window over it).
      EXPECT_EQ(Messages.size(), 1u);
      EXPECT_THAT(Items(*manager), IsEmpty());
      Forms::TForm other(nullptr);
      other.ShowModal();
      EXPECT_EQ(Messages.size(), 2u);
      EXPECT_THAT(Items(*manager), ElementsAre(Pair(u"Eski", false)));  // the new folder's addendums
      manager->CloseButton->Click();
    }
  };
  EXPECT_EQ(ShowManageAddendumsDialog(nullptr, *List), Forms::mrOk);

  ASSERT_EQ(Messages.size(), 2u);
  for (const TMessage& m : Messages) {
    EXPECT_EQ(m.Text,
              u"No valid Root folder for Addendums is defined.\nPlease define a folder in order to manage Addendum "
              u"files.");
    EXPECT_EQ(m.Caption, u"Vesku Norvix SpellChecker");
    EXPECT_EQ(m.Flags, Platform::MB_OK | Platform::MB_ICONINFORMATION);
  }
  // The cancelled first round left no trace: the second one proposes the same folder.
  EXPECT_THAT(proposed, ElementsAre(proposal, proposal));
  EXPECT_EQ(List->BaseDir(), proposal);
  EXPECT_EQ(Platform::ReadSettingString(Platform::TSettingsRoot::CurrentUser, CAddendumsSettingsKey,
                                        CAddendumsDirValue),
            proposal);
  EXPECT_THAT(Addendums(), ElementsAre(Pair(u"Eski", false)));
  EXPECT_EQ(ModalForms.size(), 4u);  // manager, folder, the other window, folder
}

// ---- the folder dialog ------------------------------------------------------------------------------

TEST_F(AddendumDialogs, TheFolderDialogProposesTheUserDataFolder) {
  // Another directory than in SetUp but the same file name: the proposal is still built with
  // "qahost", so the directory of the host plays no part.
  Vesku::Common::SetHostExecutableOverride("/opt/x/QAHost.EXE");
  std::u16string shown;
  OnModal = [&](Forms::TCustomForm& aForm) {
    // The cast to a reference throws for any other form, so an unexpected dialog cannot pass
    // unnoticed.
    shown = dynamic_cast<TAddendumsDirDialog&>(aForm).AddendumDirEdit->Text();
  };
  auto dialog = Forms::CreateForm<TAddendumsDirDialog>(nullptr);
  EXPECT_EQ(dialog->ShowModal(), Forms::mrCancel);
  EXPECT_EQ(shown, U(Scratch.Path("data") + "/Vesku/qahost/Addendums/"));
  EXPECT_EQ(dialog->AddendumsDir, u"");  // not closed with OK

  // A folder set beforehand is shown as it is and takes the place of the proposal.
  dialog->AddendumsDir = u"/srv/words";
  dialog->ShowModal();
  EXPECT_EQ(shown, u"/srv/words");
}

TEST_F(AddendumDialogs, OKTakesTheTextAsTypedAndCreatesTheFolder) {
  // Three levels that do not exist yet, so OK has to create the parents too.
  const std::u16string typed = U(Scratch.Path("a/b/c"));
  OnModal = [&](Forms::TCustomForm& aForm) {
    auto& d = dynamic_cast<TAddendumsDirDialog&>(aForm);
    d.AddendumDirEdit->SetText(typed);
    d.OKButton->Click();
  };
  // Exists only in the list, so the count of 0 after OK shows that the list was loaded anew.
  List->AddAddendum(u"Unsaved");
  EXPECT_TRUE(ShowAddendumsDirDialog(nullptr, *List));
  EXPECT_TRUE(Platform::DirectoryExists(N(typed)));
  EXPECT_EQ(List->BaseDir(), typed);  // as typed: no delimiter added
  EXPECT_EQ(Platform::ReadSettingString(Platform::TSettingsRoot::CurrentUser, CAddendumsSettingsKey,
                                        CAddendumsDirValue),
            typed);
  EXPECT_EQ(List->AddendumCount(), 0);  // reloaded from the new folder

  // Cancel: nothing changes, nothing is created.
  const std::u16string other = U(Scratch.Path("x/y"));
  OnModal = [&](Forms::TCustomForm& aForm) {
    auto& d = dynamic_cast<TAddendumsDirDialog&>(aForm);
    d.AddendumDirEdit->SetText(other);
    d.CancelButton->Click();
  };
  EXPECT_FALSE(ShowAddendumsDirDialog(nullptr, *List));
  EXPECT_FALSE(Platform::DirectoryExists(N(other)));
  EXPECT_EQ(List->BaseDir(), typed);
  EXPECT_THAT(Messages, IsEmpty());
}

TEST_F(AddendumDialogs, OKOnAnEmptyFolderReportsTheErrorAndKeepsTheDialogOpen) {
  UseFolder();
  int shown = 0;
  OnModal = [&](Forms::TCustomForm& aForm) {
    auto& d = dynamic_cast<TAddendumsDirDialog&>(aForm);
    // The refused close brings the dialog back to this handler. The second round has to cancel,
    // because confirming the empty text again would be refused again.
    if (++shown == 1) {
      d.AddendumDirEdit->SetText(u"");
      d.OKButton->Click();
    } else {
      d.CancelButton->Click();
    }
  };
  EXPECT_FALSE(ShowAddendumsDirDialog(nullptr, *List));
  EXPECT_EQ(shown, 2);  // the close was refused once
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0].Flags, Platform::MB_OK | Platform::MB_ICONERROR);
  EXPECT_FALSE(Messages[0].Text.empty());
  EXPECT_EQ(List->BaseDir(), U(Folder));
}

TEST_F(AddendumDialogs, TheBrowserStartsAtTheTrimmedTextAndItsChoiceIsTrimmed) {
  std::vector<std::u16string> starts;
  std::u16string answer;
  bool confirm = true;
  // aDirectory carries the start folder in and the choice out. It is overwritten even when the
  // answer is false, to show that a cancelled choice is ignored.
  OnBrowse = [&](const std::u16string& aCaption, std::u16string& aDirectory) {
    EXPECT_EQ(aCaption, u"Select Directory for Addendums");
    starts.push_back(aDirectory);
    aDirectory = answer;
    return confirm;
  };
  auto dialog = Forms::CreateForm<TAddendumsDirDialog>(nullptr);
  dialog->AddendumDirEdit->SetText(u"  /srv/words\t ");
  // Only the outer blanks go: the space inside the name and the slash at the end stay.
  answer = u" /srv/other words/ ";
  dialog->BrowseButton->Click();
  EXPECT_EQ(dialog->AddendumDirEdit->Text(), u"/srv/other words/");
  confirm = false;
  answer = u"/ignored";
  dialog->BrowseButton->Click();
  EXPECT_EQ(dialog->AddendumDirEdit->Text(), u"/srv/other words/");
  EXPECT_THAT(starts, ElementsAre(u"/srv/words", u"/srv/other words/"));
}

TEST_F(AddendumDialogs, AUserDataFolderThatCannotBeFoundIsReportedAndNothingOpens) {
  // Comes before the variables are removed, so that the folder is looked up again and not taken
  // from an earlier lookup.
  Vesku::Common::ResetUserDataCache();
  // Without XDG_DATA_HOME and HOME there is nothing to derive the user data folder from. Scratch
  // puts both back when the test ends.
  Scratch.Set("XDG_DATA_HOME", std::nullopt);
  Scratch.Set("HOME", std::nullopt);
  auto dialog = Forms::CreateForm<TAddendumsDirDialog>(nullptr);
  // The exception leaves ShowModal before the form is shown, so the modal handler is not reached.
  // ShowAddendumsDirDialog below turns the same error into a message box and returns false.
  EXPECT_THROW(dialog->ShowModal(), Vesku::Common::EVesku);
  EXPECT_THAT(ModalForms, IsEmpty());

  UseFolder();
  List->SetBaseDir(u"");
  EXPECT_FALSE(ShowAddendumsDirDialog(nullptr, *List));
  EXPECT_THAT(ModalForms, IsEmpty());
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0].Text, Vesku::Common::kUserDataDirNotFound);
  EXPECT_EQ(Messages[0].Flags, Platform::MB_OK | Platform::MB_ICONERROR);

  // The manager reports it the same way and stays usable.
  Messages.clear();
  Manage([](TManageAddendumsDialog& d) { d.CloseButton->Click(); });
  // First the notice that no folder is defined, then the error from trying to propose one.
  ASSERT_EQ(Messages.size(), 2u);
  EXPECT_EQ(Messages[1].Text, Vesku::Common::kUserDataDirNotFound);
  // ModalForms was not cleared in this test, so the single entry also proves that no folder dialog
  // was shown in any of the attempts.
  EXPECT_THAT(ModalForms, ElementsAre("Manage Addendums"));
}

// ---- the spelling selection -------------------------------------------------------------------------

TEST_F(AddendumDialogs, TicksBecomeTagsOnEveryClose) {
  struct TCase {
    const char* Why;
    std::vector<int32_t> Untick;
    bool Ok;
    TAddendumWordsSelectDialog::TTaggedStrings After;
    bool Result;
  };
  // A tag is 1 for a ticked row and 0 for an unticked one. Leaving out row 1 turns Xyz to 0 with
  // OK and with Cancel alike; only the result differs.
  const std::vector<TCase> cases = {
      {"all kept", {}, true, {{u"XYZ", 1}, {u"Xyz", 1}, {u"xyz", 1}}, true},
      {"one left out", {1}, true, {{u"XYZ", 1}, {u"Xyz", 0}, {u"xyz", 1}}, true},
      {"all left out", {0, 1, 2}, true, {{u"XYZ", 0}, {u"Xyz", 0}, {u"xyz", 0}}, true},
      {"cancel still writes the tags", {1}, false, {{u"XYZ", 1}, {u"Xyz", 0}, {u"xyz", 1}}, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Why);
    // Made anew for each case because the dialog writes the tags into it.
    TAddendumWordsSelectDialog::TTaggedStrings words = {{u"XYZ", 1}, {u"Xyz", 1}, {u"xyz", 1}};
    OnModal = [&](Forms::TCustomForm& aForm) {
      // The other window shown below comes through this same handler, nested. It fails the cast
      // and returns at once, which closes it.
      auto* dialog = dynamic_cast<TAddendumWordsSelectDialog*>(&aForm);
      if (!dialog) return;
      auto& d = *dialog;
      ASSERT_EQ(d.ListView->ItemCount(), 3);
      for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(d.ListView->Item(i)->Caption(), words[static_cast<size_t>(i)].first);
        EXPECT_TRUE(d.ListView->Checked(i));
      }
      // Becoming active again (another window was in front) keeps the items and ticks.
      for (int32_t i : c.Untick) d.ListView->SetChecked(i, false);
      // Shown after the unticking on purpose: if the list were filled again on activation, the
      // cleared ticks would be lost and the tags compared at the end would be wrong.
      Forms::TForm other(nullptr);
      other.ShowModal();
      EXPECT_EQ(d.ListView->ItemCount(), 3);
      (c.Ok ? d.OKButton : d.CancelButton)->Click();
    };
    EXPECT_EQ(ShowAddendumWordsSelectDialog(nullptr, words), c.Result);
    EXPECT_EQ(words, c.After);
  }
}
