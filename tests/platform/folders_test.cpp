// Well-known folders, above all the private temporary folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/Folders.h"
#include "support/Scratch.h"

namespace {

namespace fs = std::filesystem;

// Checks where well-known folders lie and when the temporary folder is refused. The fixture works
// out the expected per-user path; tests put a folder, file or link there, or change TMPDIR, and
// TempFolder must return the path with a trailing slash or nullopt. IsPrivateFolder gets its facts
// from a table instead, so its rules are tested without touching the disk. The remaining tests
// cover the data folder, the executable's own path and the splitting of paths as plain strings.
constexpr uint32_t kOtherUser = 4242;

// Follows links, so it gives the mode of the target. The mask keeps the sticky and set-id bits as
// well, which a comparison with 01777 needs. If stat fails, the test is marked as failed and the
// result is 0.
mode_t ModeOf(const std::string& aPath) {
  struct stat info {};
  EXPECT_EQ(stat(aPath.c_str(), &info), 0) << aPath;
  return info.st_mode & 07777;
}

class TempFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Some tests leave TMPDIR alone, so it must already name this folder once FScratch is built.
    // The effective user id is part of the expected name.
    FBase = FScratch.Path("tmp");
    FExpected = FBase + "/vesku-" + std::to_string(geteuid());
  }
  // Changing owners needs the superuser, which the test machines are.
  void RequireRoot() {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give files to another user";
  }
  TestSupport::TScratch FScratch;
  std::string FBase, FExpected;
};

TEST_F(TempFolderTest, CreatesAPerUserFolderWithMode0700UnderTmpdir) {
  const mode_t old = umask(0);  // the folder must be private whatever the umask
  const auto folder = Platform::TempFolder();
  // Put back before the first assertion, so that a failing ASSERT cannot leave the whole process
  // with a umask of 0.
  umask(old);
  ASSERT_TRUE(folder);
  EXPECT_EQ(*folder, FExpected + "/");
  EXPECT_EQ(ModeOf(FExpected), 0700u);
  EXPECT_EQ(Platform::TempFolder(), folder);  // and finds it again
}

TEST_F(TempFolderTest, TrailingSlashesOfTmpdirAreIgnored) {
  FScratch.Set("TMPDIR", FBase + "//");
  EXPECT_EQ(Platform::TempFolder(), FExpected + "/");
}

TEST_F(TempFolderTest, OwnFolderReadableByOthersIsClosed) {
  ASSERT_EQ(mkdir(FExpected.c_str(), 0700), 0);
  // chmod sets the mode exactly, whereas the mode given to mkdir is first reduced by the umask.
  chmod(FExpected.c_str(), 0755);
  EXPECT_EQ(Platform::TempFolder(), FExpected + "/");
  EXPECT_EQ(ModeOf(FExpected), 0700u);
}

TEST_F(TempFolderTest, FolderWritableByGroupOrOthersIsRefused) {
  ASSERT_EQ(mkdir(FExpected.c_str(), 0700), 0);
  // One case each for the group, for others, and for a folder open to all with the sticky bit,
  // which does not make it acceptable.
  for (const mode_t mode : {0770, 0702, 01777}) {
    chmod(FExpected.c_str(), mode);
    EXPECT_EQ(Platform::TempFolder(), std::nullopt) << std::oct << mode;
    EXPECT_EQ(ModeOf(FExpected), mode) << "a refused folder is left alone";
  }
}

TEST_F(TempFolderTest, FolderOwnedByAnotherUserIsRefused) {
  RequireRoot();
  ASSERT_EQ(mkdir(FExpected.c_str(), 0700), 0);
  // The mode stays 0700, so the owner is the only ground for refusal.
  ASSERT_EQ(chown(FExpected.c_str(), kOtherUser, kOtherUser), 0);
  EXPECT_EQ(Platform::TempFolder(), std::nullopt);
}

TEST_F(TempFolderTest, AFileInThePlaceOfTheFolderIsRefused) {
  { std::ofstream(FExpected) << "x"; }
  EXPECT_EQ(Platform::TempFolder(), std::nullopt);
}

TEST_F(TempFolderTest, LinkOwnedByAnotherUserIsRefusedOwnLinkIsFollowed) {
  RequireRoot();
  const std::string target = FScratch.Path("elsewhere");
  ASSERT_EQ(mkdir(target.c_str(), 0700), 0);
  ASSERT_EQ(symlink(target.c_str(), FExpected.c_str()), 0);
  // The result names the link, not the folder it leads to.
  EXPECT_EQ(Platform::TempFolder(), FExpected + "/");  // our own link to our own folder

  // lchown changes the link itself. The target keeps its owner and mode, so the refusal can come
  // only from the link's owner.
  ASSERT_EQ(lchown(FExpected.c_str(), kOtherUser, kOtherUser), 0);
  EXPECT_EQ(Platform::TempFolder(), std::nullopt);
}

TEST_F(TempFolderTest, TmpdirReachedThroughAnotherUsersLinkIsRefused) {
  RequireRoot();
  const std::string link = FScratch.Path("tmplink");
  ASSERT_EQ(symlink(FBase.c_str(), link.c_str()), 0);
  ASSERT_EQ(lchown(link.c_str(), kOtherUser, kOtherUser), 0);
  FScratch.Set("TMPDIR", link);
  EXPECT_EQ(Platform::TempFolder(), std::nullopt);
  // FExpected is spelled through the real folder, so a folder made by way of the link would show
  // up here.
  EXPECT_FALSE(fs::exists(FExpected)) << "nothing is created behind a refused link";
}

TEST_F(TempFolderTest, MissingTmpdirFolderGivesNoFolder) {
  FScratch.Set("TMPDIR", FScratch.Path("missing"));
  EXPECT_EQ(Platform::TempFolder(), std::nullopt);
}

// Write bits for group or others decide: 0720 and 0702 each share a bit with 022, while 0755
// shares none. User 0 is judged by role: a folder it owns is refused, a link it owns is accepted.
TEST(PrivateFolderRulesTest, OwnerModeAndLinkOwnerDecide) {
  // A fixed id makes the outcome independent of the user who runs the test.
  const uint32_t me = 1000;
  struct TCase {
    Platform::TFolderFacts Facts;
    bool Private;
  } cases[] = {
      {{true, me, 0700, false, 0}, true},
      {{true, me, 0755, false, 0}, true},           // readable: closed by TempFolder, not refused
      {{true, me, 0720, false, 0}, false},          // group-writable
      {{true, me, 0702, false, 0}, false},          // writable by others
      {{true, me, 01777, false, 0}, false},         // a shared sticky folder
      {{true, 1001, 0700, false, 0}, false},        // someone else's
      {{true, 0, 0700, false, 0}, false},           // the superuser's
      {{false, me, 0700, false, 0}, false},         // not a folder
      {{true, me, 0700, true, me}, true},           // through our own link
      {{true, me, 0700, true, 0}, true},            // through a system link
      {{true, me, 0700, true, 1001}, false},        // through someone else's link
  };
  for (const auto& c : cases)
    EXPECT_EQ(Platform::IsPrivateFolder(c.Facts, me), c.Private)
        << c.Facts.IsDirectory << " " << c.Facts.Owner << " " << std::oct << c.Facts.Mode << " " << c.Facts.IsLink
        << " " << std::dec << c.Facts.LinkOwner;
}

TEST(RoamingAppDataFolderTest, XdgDataHomeWhenAbsoluteElseHomeLocalShare) {
  TestSupport::TScratch scratch;
  scratch.Set("XDG_DATA_HOME", "/data/x");
  scratch.Set("HOME", "/home/u");
  EXPECT_EQ(Platform::RoamingAppDataFolder(), "/data/x/");
  scratch.Set("XDG_DATA_HOME", "relative/data");  // must be ignored
  EXPECT_EQ(Platform::RoamingAppDataFolder(), "/home/u/.local/share/");
  // An empty value counts like an unset one, and the slash at the end of HOME is not doubled.
  scratch.Set("XDG_DATA_HOME", "");
  scratch.Set("HOME", "/home/u/");
  EXPECT_EQ(Platform::RoamingAppDataFolder(), "/home/u/.local/share/");
  scratch.Set("XDG_DATA_HOME", std::nullopt);
  scratch.Set("HOME", std::nullopt);
  EXPECT_EQ(Platform::RoamingAppDataFolder(), std::nullopt);
  scratch.Set("HOME", "home");
  EXPECT_EQ(Platform::RoamingAppDataFolder(), std::nullopt);
  EXPECT_FALSE(fs::exists("home")) << "the folder is not created";
}

TEST(FoldersTest, SystemFolderAndHostExecutable) {
  EXPECT_EQ(Platform::SystemFolder(), "/usr/bin/");
  const std::string host = Platform::HostExecutableFileName();
  EXPECT_EQ(host, fs::canonical("/proc/self/exe").string());
  // Holds only while the test program is built under the name test_platform.
  EXPECT_EQ(Platform::ExtractFileName(host), "test_platform");
}

TEST(FoldersTest, PathParts) {
  struct TCase {
    std::string Path, Folder, Name;
  } cases[] = {
      {"a/b/c.so", "a/b/", "c.so"}, {"/c.so", "/", "c.so"}, {"c.so", "", "c.so"},
      {"/a/b/", "/a/b/", ""},       {"", "", ""},
  };
  // Folder and name joined give the path again in each case, so the slash belongs to the folder
  // part.
  for (const auto& c : cases) {
    EXPECT_EQ(Platform::ExtractFilePath(c.Path), c.Folder) << c.Path;
    EXPECT_EQ(Platform::ExtractFileName(c.Path), c.Name) << c.Path;
  }
  EXPECT_EQ(Platform::IncludeTrailingPathDelimiter("/a"), "/a/");
  EXPECT_EQ(Platform::IncludeTrailingPathDelimiter("/a/"), "/a/");
  // An empty path stays empty, as adding a slash would turn it into the root folder.
  EXPECT_EQ(Platform::IncludeTrailingPathDelimiter(""), "");
  EXPECT_TRUE(Platform::IsAbsolutePath("/a"));
  for (const char* relative : {"a/b", "-a", "", "./a", "C:/a"}) EXPECT_FALSE(Platform::IsAbsolutePath(relative)) << relative;
}

}  // namespace
