// The About box on a headless form, showing real module files: one with a
// version record and one without.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/UBaseAboutBox.h"
#include "platform/Settings.h"
#include "platform/Shell.h"
#include "support/Scratch.h"

using namespace Vesku::Common;
using testing::ElementsAre;

namespace {

// Runs TBaseAboutDialog::Execute without a window system and checks what the dialog shows. The
// fixture replaces the application's modal handler, so a shown form goes to the test's Check
// function and is then closed by a click on OK. A test therefore sets Check before it calls
// Execute, and the expectations in it run while the dialog is filled and alive. Program starts
// land in GStarted instead of running, and machine-wide settings come from the scratch folder.
std::vector<std::string> GStarted;
// Returning true reports a successful start to the caller although nothing is launched; a start
// with arguments fails the test.
bool RecordStart(const std::string& aProgram, const std::vector<std::string>& aArgs) {
  GStarted.push_back(aProgram);
  EXPECT_TRUE(aArgs.empty());
  return true;
}

class AboutDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FOwner = std::make_unique<Forms::TForm>(nullptr);
    Forms::Application->SetTitle(u"norvix-qa");
    FPrevious = Forms::Application->SetShowModalHandler([this](Forms::TCustomForm& aForm) {
      Shown = dynamic_cast<TBaseAboutDialog*>(&aForm);
      // A failed assertion returns from this handler only, so Check never gets a null dialog, but
      // the test itself goes on after Execute.
      ASSERT_NE(Shown, nullptr);
      Check(*Shown);
      // Thrown after Check and before the OK click, so the exception leaves the handler with the
      // dialog still unanswered.
      if (Throw) throw std::runtime_error("failed while shown");
      Shown->OkButton->Click();
    });
    // The list is global and outlives the fixture, so starts from an earlier test would otherwise
    // be counted here.
    GStarted.clear();
    Platform::SetProcessStarter(&RecordStart);
    Platform::SetLocalMachineRoot(FScratch.Path("machine"));
  }
  // These settings belong to the whole process, and the modal handler captures this fixture, so it
  // must be replaced before the fixture is destroyed.
  void TearDown() override {
    Forms::Application->SetShowModalHandler(FPrevious);
    Forms::Application->SetTitle(u"");
    Platform::SetProcessStarter(nullptr);
    Platform::SetLocalMachineRoot("");
  }
  // Takes a whole "key=value" line. Opening the stream truncates the file, so a second call
  // replaces the first value, and the temporary stream is closed before the function returns.
  void SetMachineValue(const std::string& aLine) {
    const std::filesystem::path dir = FScratch.Path("machine/vesku-registry/Software/Microsoft/Shared Tools");
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "MSInfo.ini") << aLine << "\n";
  }

  // Declared first and so destroyed last, after the owner form and the windows it still holds.
  TestSupport::TScratch FScratch;
  std::unique_ptr<Forms::TForm> FOwner;
  std::function<void(Forms::TCustomForm&)> FPrevious;
  // Does nothing by default, because the handler calls it unconditionally and an empty
  // std::function would throw.
  std::function<void(TBaseAboutDialog&)> Check = [](TBaseAboutDialog&) {};
  TBaseAboutDialog* Shown = nullptr;
  bool Throw = false;
};

bool Bold(const Forms::TLabel* aLabel) { return aLabel->Font().Style().Contains(Forms::fsBold); }

TEST_F(AboutDialogTest, ModuleWithoutVersionShowsTheDefaults) {
  Check = [](TBaseAboutDialog& d) {
    EXPECT_EQ(d.Caption(), u"About");
    EXPECT_EQ(d.ClientWidth(), 402);
    EXPECT_EQ(d.ClientHeight(), 350);
    EXPECT_EQ(d.Position(), Forms::poOwnerFormCenter);
    EXPECT_EQ(d.Version->Caption(), u"Version 1.0 Build (0.0)");
    EXPECT_TRUE(Bold(d.Version));
    // Without a version record the name falls back to the application title given in SetUp.
    EXPECT_EQ(d.ProductName->Caption(), u"norvix-qa");
    EXPECT_EQ(d.Copyright->Caption(), AboutCopyrightText(u"", CurrentYear()));
    EXPECT_TRUE(Bold(d.Copyright));
    EXPECT_FALSE(d.CommentsSheet->TabVisible());
    EXPECT_FALSE(d.AuthorSheet->TabVisible());
    EXPECT_TRUE(d.SystemSheet->TabVisible());
    EXPECT_FALSE(d.IconPanel->Visible());   // the application has no icon
    EXPECT_EQ(d.Logo->Caption(), u"Vesku");
    EXPECT_EQ(d.Logo->Font().Color(), Forms::clBlue);
  };
  TBaseAboutDialog::Execute(FOwner.get(), 0, VK_UNVERSIONED_LIB);
  // The expectations live in Check, so without this test a dialog that never opened would pass.
  ASSERT_NE(Shown, nullptr);
}

TEST_F(AboutDialogTest, ModuleWithVersionShowsItsStrings) {
  Check = [](TBaseAboutDialog& d) {
    EXPECT_EQ(d.ProductName->Caption(), u"Fixture Library (Türkçe)");   // "Vesku " dropped
    EXPECT_EQ(d.Version->Caption(), u"Version 2.0 Build (0.2)");         // the product version
    EXPECT_EQ(d.Copyright->Caption(), u"Copyright © 2024 Vesku");
    EXPECT_TRUE(d.CommentsSheet->TabVisible());
    EXPECT_TRUE(d.DefCommentStatic->Visible());
    EXPECT_EQ(d.DefCommentStatic->Caption(), u"Only for tests.");
  };
  TBaseAboutDialog::Execute(FOwner.get(), 0, VK_VERSIONED_LIB);
  ASSERT_NE(Shown, nullptr);
}

TEST_F(AboutDialogTest, ComputerFactsFillTheSystemPage) {
  Forms::Application->SetIcon(u"/usr/share/icons/vesku.png");
  Check = [](TBaseAboutDialog& d) {
    EXPECT_EQ(d.ProcessorLabel->Caption().substr(0, 6), u"INTEL ");
    EXPECT_FALSE(d.WinVerLabel->Caption().empty());
    EXPECT_EQ(d.WinVerLabel->Caption(), SystemVersionText(Platform::GetOsVersion()));
    const Platform::TMemoryStatus memory = Platform::GetMemoryStatus();
    EXPECT_GT(memory.TotalPhys, 0u);
    EXPECT_EQ(d.PhysMemLabel->Caption(), MemoryKilobytesText(memory.TotalPhys));
    EXPECT_EQ(d.PagingFileLabel->Caption(), MemoryKilobytesText(memory.TotalPageFile));
    EXPECT_EQ(d.PhysMemLabel->Alignment(), Forms::taRightJustify);
    EXPECT_TRUE(d.TotalHeaderLabel->Font().Style().Contains(Forms::fsUnderline));
    EXPECT_TRUE(d.IconPanel->Visible());
    EXPECT_FALSE(d.ProgramIcon->Empty());
  };
  TBaseAboutDialog::Execute(FOwner.get(), 0, VK_UNVERSIONED_LIB);
  // TearDown does not reset the icon. Clearing it before the assertion, which may return early,
  // keeps it from tests that expect a hidden icon panel.
  Forms::Application->SetIcon(u"");
  ASSERT_NE(Shown, nullptr);
}

TEST_F(AboutDialogTest, WindowStaysWithItsOwnerAndCentresOnTheDesktopWhenAsked) {
  const int32_t before = FOwner->ComponentCount();
  Check = [](TBaseAboutDialog& d) { EXPECT_EQ(d.Position(), Forms::poDesktopCenter); };
  TBaseAboutDialog::Execute(FOwner.get(), CAboutDesktopCenter, VK_UNVERSIONED_LIB);
  ASSERT_NE(Shown, nullptr);
  EXPECT_EQ(FOwner->ComponentCount(), before + 1);
  // The new window is expected last: with 0 components before, the count becomes 1 and the window
  // is at index 0.
  EXPECT_EQ(FOwner->Components(before), Shown);
  EXPECT_FALSE(Shown->Visible());
  EXPECT_EQ(Shown->ModalResult(), Forms::mrOk);
  FOwner.reset();   // takes the window with it (checked under the sanitizers)

  // The previous Check demands poDesktopCenter, which the flags of the next call do not request.
  Check = [](TBaseAboutDialog&) {};
  // Still points to the window destroyed with its owner; clearing it also lets the last
  // expectation prove that the second call showed a dialog.
  Shown = nullptr;
  TBaseAboutDialog::Execute(nullptr, 0, VK_UNVERSIONED_LIB);   // no owner: destroyed at once
  // Only compared with null, since the window no longer exists here.
  EXPECT_NE(Shown, nullptr);
}

TEST_F(AboutDialogTest, OpensWithTheFocusOnOk) {
  Check = [](TBaseAboutDialog& d) { EXPECT_EQ(d.ActiveControl(), d.OkButton); };
  TBaseAboutDialog::Execute(FOwner.get(), 0, VK_UNVERSIONED_LIB);
  ASSERT_NE(Shown, nullptr);
}

TEST_F(AboutDialogTest, AFailureWhileShownDestroysTheWindowAndStopsThere) {
  const int32_t before = FOwner->ComponentCount();
  Throw = true;
  EXPECT_NO_THROW(TBaseAboutDialog::Execute(FOwner.get(), 0, VK_UNVERSIONED_LIB));
  // An unchanged count shows that the failed window has left its owner, so Shown must not be read
  // after this.
  EXPECT_EQ(FOwner->ComponentCount(), before);
  EXPECT_NO_THROW(TBaseAboutDialog::Execute(nullptr, 0, VK_UNVERSIONED_LIB));
}

TEST_F(AboutDialogTest, EmptyFileNameShowsThisModule) {
  // This module is the test program, which carries no version record.
  Check = [](TBaseAboutDialog& d) { EXPECT_EQ(d.Version->Caption(), u"Version 1.0 Build (0.0)"); };
  TBaseAboutDialog::Execute(FOwner.get(), 0, "");
  ASSERT_NE(Shown, nullptr);
}

TEST_F(AboutDialogTest, SystemInfoStartsTheConfiguredProgram) {
  SetMachineValue("Path=/opt/tools/system-info");
  // The folder "none" is never created, so the answer can only come from the configured path.
  EXPECT_EQ(FindSystemInfoProgram(FScratch.Path("none")), "/opt/tools/system-info");
  Check = [](TBaseAboutDialog& d) { d.SystemInfoButton->Click(); };
  TBaseAboutDialog::Execute(FOwner.get(), 0, VK_UNVERSIONED_LIB);
  EXPECT_THAT(GStarted, ElementsAre("/opt/tools/system-info"));
}

TEST_F(AboutDialogTest, SystemInfoLooksForAnInstalledProgram) {
  const std::string bin = FScratch.Path("bin/");
  std::filesystem::create_directories(bin);
  EXPECT_EQ(FindSystemInfoProgram(bin), "");
  // Candidates are added from lowest to highest preference, so each new file must win over those
  // already present. Empty files are enough to be found.
  std::ofstream(bin + "kinfocenter") << "";
  EXPECT_EQ(FindSystemInfoProgram(bin), bin + "kinfocenter");
  std::ofstream(bin + "gnome-system-monitor") << "";
  // Passed without the trailing slash this time; the result must still have exactly one separator
  // before the name.
  EXPECT_EQ(FindSystemInfoProgram(FScratch.Path("bin")), bin + "gnome-system-monitor");
  std::ofstream(bin + "hardinfo") << "";
  EXPECT_EQ(FindSystemInfoProgram(bin), bin + "hardinfo");
  // An empty configured path counts as none.
  SetMachineValue("Path=");
  EXPECT_EQ(FindSystemInfoProgram(bin), bin + "hardinfo");
  EXPECT_EQ(FindSystemInfoProgram(""), "");
}

}  // namespace
