// The settings store on real files in a scratch folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/Files.h"
#include "platform/Settings.h"
#include "support/Scratch.h"

namespace {

namespace fs = std::filesystem;
using Platform::TSettingsRoot;

// Writes and reads settings through the store and checks the files it leaves behind. A key path
// turns into folders below vesku-registry, its last part into an .ini file with a line for each
// value. CurrentUser keys live under the scratch config folder, or under the home folder once
// XDG_CONFIG_HOME is cleared; LocalMachine keys live under the root given to SetLocalMachineRoot.
// Some tests go through the store both ways, while others plant a file by hand to fix the format
// that reading accepts. Refused writes are checked on disk too, not just by their result.
const std::u16string kKey = u"Software\\Vesku\\Norvix\\Speller";

// gtest builds a new fixture for each test, so each starts with its own scratch folder.
class SettingsTest : public ::testing::Test {
 protected:
  // The machine root outlives the fixture, so it is set again after each test. This body runs
  // before FScratch is destroyed.
  ~SettingsTest() override { Platform::SetLocalMachineRoot(""); }
  // The file that kKey maps to: each backslash becomes a folder level and Speller gets the .ini
  // ending.
  std::string StoreFile() const { return FScratch.Path("config/vesku-registry/Software/Vesku/Norvix/Speller.ini"); }
  TestSupport::TScratch FScratch;
};

TEST_F(SettingsTest, WrittenValueIsReadBackFromAReadableFile) {
  ASSERT_TRUE(Platform::WriteSettingString(TSettingsRoot::CurrentUser, kKey, u"AddendumsDir", u"/home/ü/Addendums/"));
  EXPECT_EQ(Platform::ReadSettingString(TSettingsRoot::CurrentUser, kKey, u"AddendumsDir"), u"/home/ü/Addendums/");
  const auto content = Platform::ReadFile(StoreFile());
  ASSERT_TRUE(content);
  // ü is stored as the UTF-8 bytes C3 BC and the slashes stay unescaped. The newlines in the
  // pattern require the entry to fill a whole line.
  EXPECT_NE(content->find("\nAddendumsDir=/home/\xC3\xBC/Addendums/\n"), std::string::npos) << *content;
  struct stat info {};
  stat(FScratch.Path("config/vesku-registry").c_str(), &info);
  // The store folder must be open to its owner alone. If stat fails, the zeroed info has mode 0
  // and the check fails.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

// A key file no real store reaches (sparse: it costs no disk) reads as no
// values, and a write does not put one value in place of what it holds.
TEST_F(SettingsTest, AKeyFileLargerThanAnyRealOneIsNeitherReadNorWrittenOver) {
  ASSERT_TRUE(Platform::WriteSettingString(TSettingsRoot::CurrentUser, kKey, u"AddendumsDir", u"/a/"));
  // 2 GiB; the 64-bit type is needed because 2 << 30 does not fit in an int. The value written
  // above is still at the start of the file, yet the read must find nothing.
  fs::resize_file(StoreFile(), uint64_t{2} << 30);
  EXPECT_EQ(Platform::ReadSettingString(TSettingsRoot::CurrentUser, kKey, u"AddendumsDir"), std::nullopt);
  EXPECT_FALSE(Platform::WriteSettingString(TSettingsRoot::CurrentUser, kKey, u"AddendumsDir", u"/b/"));
  // The unchanged size shows that the refused write did not replace the file.
  EXPECT_EQ(fs::file_size(StoreFile()), uint64_t{2} << 30);
}

TEST_F(SettingsTest, AnyTextSurvivesAsNameAndValue) {
  // These texts hold the format's own marks: equals signs, backslashes, line ends and #. Lone
  // surrogate halves have no UTF-8 form, so they cannot be stored as plain characters.
  const std::u16string texts[] = {
      u"",
      u"a=b==c",
      u"back\\slash\\",
      u"\\n is not a newline",
      u"two\nlines\r\nand CR\r",
      u"#not a comment",
      std::u16string(u"nul\0tab\tbell\a\x7F", 15),
      u"lone \xD800 high and \xDC00 low, pair \xD83D\xDE00",
      u"\\u0041 stays six characters",
      u"Türkçe ığüşöç İ",
  };
  int i = 0;
  for (const auto& text : texts) {
    // The suffix keeps the names distinct. For the empty text the name is "#A", which starts like
    // a comment line and must still be found.
    const std::u16string name = text + u"#" + std::u16string(1, static_cast<char16_t>(u'A' + i++));
    ASSERT_TRUE(Platform::WriteSettingString(TSettingsRoot::CurrentUser, kKey, name, text));
    // The roles are swapped, so each text is tried as a name as well as a value.
    ASSERT_TRUE(Platform::WriteSettingString(TSettingsRoot::CurrentUser, kKey, text, name));
  }
  // Reading starts only after all 20 values are in the one file. The counter restarts so that the
  // same names are built again.
  i = 0;
  for (const auto& text : texts) {
    const std::u16string name = text + u"#" + std::u16string(1, static_cast<char16_t>(u'A' + i++));
    EXPECT_EQ(Platform::ReadSettingString(TSettingsRoot::CurrentUser, kKey, name), text);
    EXPECT_EQ(Platform::ReadSettingString(TSettingsRoot::CurrentUser, kKey, text), name);
  }
}

TEST_F(SettingsTest, RewritingAValueKeepsTheOthersAndLeavesNoTemporary) {
  ASSERT_TRUE(Platform::WriteSettingString(TSettingsRoot::CurrentUser, kKey, u"One", u"1"));
  ASSERT_TRUE(Platform::WriteSettingString(TSettingsRoot::CurrentUser, kKey, u"Two", u"2"));
  ASSERT_TRUE(Platform::WriteSettingString(TSettingsRoot::CurrentUser, kKey, u"One", u"uno"));
  EXPECT_EQ(Platform::ReadSettingString(TSettingsRoot::CurrentUser, kKey, u"One"), u"uno");
  EXPECT_EQ(Platform::ReadSettingString(TSettingsRoot::CurrentUser, kKey, u"Two"), u"2");
  // Names are case-sensitive: "one" does not find "One".
  EXPECT_EQ(Platform::ReadSettingString(TSettingsRoot::CurrentUser, kKey, u"one"), std::nullopt);
  EXPECT_EQ(Platform::ReadSettingString(TSettingsRoot::CurrentUser, kKey + u"\\Sub", u"One"), std::nullopt);
  // The listing must hold the key file alone after three writes.
  EXPECT_EQ(Platform::ListFiles(FScratch.Path("config/vesku-registry/Software/Vesku/Norvix")),
            std::vector<std::string>{"Speller.ini"});
  // A key and its sub-key live side by side.
  ASSERT_TRUE(Platform::WriteSettingString(TSettingsRoot::CurrentUser, kKey + u"\\Sub", u"One", u"sub"));
  EXPECT_EQ(Platform::ReadSettingString(TSettingsRoot::CurrentUser, kKey, u"One"), u"uno");
  EXPECT_EQ(Platform::ReadSettingString(TSettingsRoot::CurrentUser, kKey + u"\\Sub", u"One"), u"sub");
}

TEST_F(SettingsTest, HandWrittenFileIsReadWithCommentsAndBadLinesSkipped) {
  // The store has written nothing yet, and ofstream does not create folders.
  fs::create_directories(fs::path(StoreFile()).parent_path());
  // Binary mode keeps the CR LF line ends as given. The temporary stream closes at the end of the
  // statement, so the text is on disk before the first read.
  std::ofstream(StoreFile(), std::ios::binary) << "# comment=ignored\r\n"
                                                  "\n"
                                                  "no equals sign\n"
                                                  "Path=C:\\\\Program Files\\\\x\r\n"
                                                  "a\\=b=c\\=d\n"
                                                  "Path=second\n"
                                                  "Bad=\\u12\\q\\\n";
  auto read = [&](const std::u16string& aName) {
    return Platform::ReadSettingString(TSettingsRoot::CurrentUser, kKey, aName);
  };
  EXPECT_EQ(read(u"Path"), u"C:\\Program Files\\x");  // the first of a name counts; CR LF is fine
  // The first unescaped equals sign splits the line, so a\=b=c\=d gives the name a=b and the value
  // c=d.
  EXPECT_EQ(read(u"a=b"), u"c=d");
  EXPECT_EQ(read(u"# comment"), std::nullopt);
  EXPECT_EQ(read(u"no equals sign"), std::nullopt);
  EXPECT_EQ(read(u"Bad"), u"u12q\\");  // broken escapes keep their letters
}

TEST_F(SettingsTest, CurrentUserRootFallsBackToHomeConfig) {
  FScratch.Set("XDG_CONFIG_HOME", std::nullopt);
  ASSERT_TRUE(Platform::WriteSettingString(TSettingsRoot::CurrentUser, u"K", u"N", u"V"));
  EXPECT_TRUE(fs::exists(FScratch.Path("home/.config/vesku-registry/K.ini")));
  // A relative XDG_CONFIG_HOME is ignored, so the value written under home is still found. No
  // reset is needed between the changes.
  FScratch.Set("XDG_CONFIG_HOME", "relative");
  EXPECT_EQ(Platform::ReadSettingString(TSettingsRoot::CurrentUser, u"K", u"N"), u"V");
  // With neither variable usable there is no root, so writing fails and reading finds nothing.
  FScratch.Set("HOME", std::nullopt);
  EXPECT_FALSE(Platform::WriteSettingString(TSettingsRoot::CurrentUser, u"K", u"N", u"V"));
  EXPECT_EQ(Platform::ReadSettingString(TSettingsRoot::CurrentUser, u"K", u"N"), std::nullopt);
}

TEST_F(SettingsTest, KeyPathsThatCouldLeaveTheRootAreRejected) {
  // A file a wandering key path would reach.
  std::ofstream(FScratch.Path("config/x.ini")) << "N=outside\n";
  // Covers the empty key, dot parts, empty parts from a leading, trailing or doubled backslash, a
  // slash inside a part, and an embedded NUL.
  const std::u16string bad[] = {
      u"",   u"..\\x", u"Software\\..\\..\\x", u"..", u".", u"a\\.\\b", u"\\a", u"a\\", u"a\\\\b",
      u"a/b", u"../x", std::u16string(u"a\0b", 3),
  };
  for (const auto& key : bad) {
    EXPECT_FALSE(Platform::WriteSettingString(TSettingsRoot::CurrentUser, key, u"N", u"V")) << key.size();
    // For ..\x the planted file makes this meaningful: a key that was followed would return
    // "outside".
    EXPECT_EQ(Platform::ReadSettingString(TSettingsRoot::CurrentUser, key, u"N"), std::nullopt) << key.size();
  }
  EXPECT_EQ(Platform::ReadFile(FScratch.Path("config/x.ini")), "N=outside\n");
  // Not even the store's own folder may exist, so a key has to be rejected before any folder is
  // made.
  EXPECT_FALSE(fs::exists(FScratch.Path("config/vesku-registry"))) << "nothing written for a bad key";
}

TEST_F(SettingsTest, LocalMachineRootIsReadOnly) {
  const std::string root = FScratch.Path("etc");
  fs::create_directories(root + "/vesku-registry/Software/Microsoft/Shared Tools");
  const std::string file = root + "/vesku-registry/Software/Microsoft/Shared Tools/MSInfo.ini";
  std::ofstream(file) << "Path=/usr/bin/sysinfo\n";
  Platform::SetLocalMachineRoot(root);
  const std::u16string key = u"Software\\Microsoft\\Shared Tools\\MSInfo";
  EXPECT_EQ(Platform::ReadSettingString(TSettingsRoot::LocalMachine, key, u"Path"), u"/usr/bin/sysinfo");
  // The roots are separate: a machine value does not show through under CurrentUser.
  EXPECT_EQ(Platform::ReadSettingString(TSettingsRoot::CurrentUser, key, u"Path"), std::nullopt);
  EXPECT_FALSE(Platform::WriteSettingString(TSettingsRoot::LocalMachine, key, u"Path", u"/evil"));
  // Refusal covers a new key as well as the existing one above; the checks below confirm that
  // neither write touched the disk.
  EXPECT_FALSE(Platform::WriteSettingString(TSettingsRoot::LocalMachine, u"New", u"N", u"V"));
  EXPECT_EQ(Platform::ReadFile(file), "Path=/usr/bin/sysinfo\n");
  EXPECT_FALSE(fs::exists(root + "/vesku-registry/New.ini"));
}

}  // namespace
