// The host program's base name and the user data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/UShared.h"
#include "common/UUtils.h"
#include "platform/CodePage.h"
#include "platform/Locale.h"
#include "support/Scratch.h"

namespace {

namespace fs = std::filesystem;
using namespace Vesku::Common;

// Runs each test with a made-up host program and with data folders below a scratch directory, so
// the user's real folders are not touched.
class UserDataTest : public ::testing::Test {
 protected:
  void SetUp() override { SetHostExecutableOverride("/opt/norvix/QAHost.EXE"); }
  void TearDown() override {
    // nullopt removes the override; an empty string would itself be an override, with an empty
    // base name.
    SetHostExecutableOverride(std::nullopt);
    Platform::ResetUserLocale();
  }
  std::u16string Data(const std::string& aRelative) const { return Platform::FromUtf8(FScratch.Path(aRelative)); }
  // The message of the EVesku that UserDataFolder raises; "" when it returns.
  static std::u16string FailureOfUserDataFolder() {
    try {
      // Only the exception matters here, so the returned folder is dropped.
      UserDataFolder();
    } catch (const EVesku& e) {
      return e.Message();
    }
    return u"";
  }
  TestSupport::TScratch FScratch;
};

// The returned path ends with a slash, and the call itself creates the folder.
TEST_F(UserDataTest, FolderIsAppDataVeskuAndTheLowerCaseBaseNameCreated) {
  EXPECT_EQ(ProgramBaseName(), u"qahost");
  EXPECT_EQ(UserDataFolder(), Data("data/Vesku/qahost/"));
  EXPECT_TRUE(fs::is_directory(FScratch.Path("data/Vesku/qahost")));
}

TEST_F(UserDataTest, ParentsAreCreatedAndHomeIsTheFallback) {
  // nullopt unsets the variable, which sends the lookup to .local/share below HOME.
  FScratch.Set("XDG_DATA_HOME", std::nullopt);
  EXPECT_EQ(UserDataFolder(), Data("home/.local/share/Vesku/qahost/"));
  EXPECT_TRUE(fs::is_directory(FScratch.Path("home/.local/share/Vesku/qahost")));
}

// Only a dot in the last path component starts an extension: "/x.d/Host" keeps "host", and
// "My.Tool.Exe" loses just ".Exe".
TEST_F(UserDataTest, BaseNameDropsFolderAndOnlyTheLastExtension) {
  const struct {
    std::string Executable;
    std::u16string BaseName;
  } cases[] = {
      {"/usr/bin/norvix-qa", u"norvix-qa"},
      {"/x/My.Tool.Exe", u"my.tool"},
      {"QAHost.EXE", u"qahost"},
      {"/x.d/Host", u"host"},
      {"", u""},
  };
  for (const auto& c : cases) {
    SetHostExecutableOverride(c.Executable);
    EXPECT_EQ(ProgramBaseName(), c.BaseName) << c.Executable;
  }
}

TEST_F(UserDataTest, BaseNameIsLowerCasedByTheUserLocale) {
  SetHostExecutableOverride("/opt/D\xC4\xB0YARBAKIR.exe");  // DİYARBAKIR
  FScratch.Set("LC_ALL", "tr_TR.UTF-8");
  Platform::ResetUserLocale();
  EXPECT_EQ(ProgramBaseName(), u"diyarbakır");
  EXPECT_EQ(UserDataFolder(), Data("data/Vesku/diyarbakır/"));
  EXPECT_TRUE(fs::is_directory(FScratch.Path("data/Vesku/diyarbak\xC4\xB1r")));

  SetHostExecutableOverride("/opt/D\xC4\xB0YARBAKIR.exe");  // DİYARBAKIR
  FScratch.Set("LC_ALL", "C");
  Platform::ResetUserLocale();
  EXPECT_EQ(ProgramBaseName(), u"diyarbakir");
}

// Without an override the name comes from the running process, so this test depends on its
// executable being called test_common.
TEST_F(UserDataTest, TheRealHostIsTheRunningExecutable) {
  SetHostExecutableOverride(std::nullopt);
  EXPECT_EQ(ProgramBaseName(), u"test_common");
}

// After one success neither the deleted folder nor the changed variable is noticed, and the folder
// is not created again until ResetUserDataCache.
TEST_F(UserDataTest, ASuccessIsKeptEvenWhenTheFolderGoesAway) {
  const std::u16string first = UserDataFolder();
  fs::remove_all(FScratch.Path("data/Vesku"));
  FScratch.Set("XDG_DATA_HOME", FScratch.Path("elsewhere"));
  EXPECT_EQ(UserDataFolder(), first);
  EXPECT_FALSE(fs::exists(FScratch.Path("data/Vesku"))) << "the system is not asked again";
  EXPECT_FALSE(fs::exists(FScratch.Path("elsewhere")));

  ResetUserDataCache();
  EXPECT_EQ(UserDataFolder(), Data("elsewhere/Vesku/qahost/"));
}

// A failure is not remembered: once the variable is set, the next call succeeds without a cache
// reset.
TEST_F(UserDataTest, UndeterminableFolderIsNotFoundAndNotKept) {
  FScratch.Set("XDG_DATA_HOME", std::nullopt);
  FScratch.Set("HOME", std::nullopt);
  EXPECT_EQ(FailureOfUserDataFolder(), u"UserData Directory not found");
  FScratch.Set("XDG_DATA_HOME", FScratch.Path("data"));
  EXPECT_EQ(UserDataFolder(), Data("data/Vesku/qahost/"));
}

TEST_F(UserDataTest, FolderThatCannotBeCreatedIsReportedAndNotKept) {
  // A regular file occupies the folder's name, so creation fails. The second call fails the same
  // way, and removing the file is enough for the third to succeed.
  std::ofstream(FScratch.Path("data/Vesku")) << "a file where a folder must be";
  EXPECT_EQ(FailureOfUserDataFolder(), u"Cannot create UserData directory");
  EXPECT_EQ(FailureOfUserDataFolder(), u"Cannot create UserData directory");
  fs::remove(FScratch.Path("data/Vesku"));
  EXPECT_EQ(UserDataFolder(), Data("data/Vesku/qahost/"));
}

}  // namespace
