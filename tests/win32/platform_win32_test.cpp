// The Windows meaning of the platform services, under Wine: the registry,
// atomic replacement, folders and files with Turkish letters, the user
// locale's collation and its sort keys, the version resource of the built
// plug-in. Each test process has its own HKEY_CURRENT_USER and scratch home
// (TestMain_win32.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <string>
#include <vector>

#include "common/UUtils.h"
#include "common/UVersionInfo.h"
#include "platform/Automation.h"
#include "platform/CodePage.h"
#include "platform/Environment.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Locale.h"
#include "platform/Settings.h"
#include "platform/Shell.h"
#include "platform/SystemInfo.h"
#include "plugin/UNVSpeller.h"

// After the platform headers: windows.h turns some of their names into macros.
#include <windows.h>
#undef DeleteFile
#undef ExpandEnvironmentStrings
#undef RemoveDirectory

namespace {

namespace fs = std::filesystem;

// The text goes through UTF-16 and is then copied unit by unit. That works because wchar_t has 16
// bits on Windows, so a surrogate pair stays two units.
std::wstring W(const std::string& aUtf8) {
  const std::u16string text = Platform::FromUtf8(aUtf8);
  return std::wstring(text.begin(), text.end());
}
std::string Utf8(const std::wstring& aText) { return Platform::ToUtf8(std::u16string(aText.begin(), aText.end())); }

// A scratch folder for one test, with a Turkish name, removed afterwards.
class TTurkishScratch {
 public:
  // GetTempPathW ends its answer with a backslash. The ş puts each path below the root outside the
  // Western code page, so a narrow call in the tested code would show.
  TTurkishScratch() {
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH, temp);
    // The process id keeps parallel test processes apart, and the counter keeps apart two
    // scratches made by one process within the same tick, since GetTickCount moves on only every
    // few milliseconds.
    FRoot = fs::path(temp) / (L"Deneme ş " + std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(GetTickCount()) + L"-" + std::to_wstring(++FCount));
    fs::create_directories(FRoot);
  }
  ~TTurkishScratch() {
    // The error_code overload reports a failure instead of throwing. An exception leaving a
    // destructor would end the whole test process, for instance when a file inside is still open.
    std::error_code ec;
    fs::remove_all(FRoot, ec);
  }
  // A path inside, as UTF-8 with '\' separators.
  std::string Path(const std::wstring& aRelative) const { return Utf8((FRoot / aRelative).wstring()); }
  const fs::path& Root() const { return FRoot; }

 private:
  fs::path FRoot;
  // Shared by all scratches of the process and raised before use, so the first folder name ends in
  // 1.
  static inline int FCount = 0;
};

// Sets an environment variable of the process until the end of the scope.
class TEnvironment {
 public:
  TEnvironment(const wchar_t* aName, const std::wstring& aValue) : FName(aName) {
    // An environment variable holds at most 32767 characters, so with the terminating null this
    // buffer takes any value.
    wchar_t old[32768];
    const DWORD n = GetEnvironmentVariableW(aName, old, 32768);
    // The call returns the length without the null when the value fits, the size needed when it
    // does not, and 0 when there is nothing to copy. A missing and an empty variable therefore
    // both count as not had.
    FHad = n > 0 && n < 32768;
    if (FHad) FOld.assign(old, n);
    SetEnvironmentVariableW(aName, aValue.c_str());
  }
  // A null value deletes the variable, so one that was not there before is gone again afterwards.
  ~TEnvironment() { SetEnvironmentVariableW(FName.c_str(), FHad ? FOld.c_str() : nullptr); }

 private:
  std::wstring FName, FOld;
  bool FHad = false;
};

// ---- Registry ----------------------------------------------------------------------------------------

constexpr char16_t kKey[] = u"Software\\Vesku\\Norvix\\Speller";

TEST(Win32Settings, StringValuesRoundTripThroughTheCurrentUsersRegistry) {
  using Platform::TSettingsRoot;
  // This must come before the first write: it shows that a missing value reads as nullopt, and it
  // relies on the process starting with a registry of its own.
  EXPECT_EQ(Platform::ReadSettingString(TSettingsRoot::CurrentUser, kKey, u"AddendumsDir"), std::nullopt);
  const std::u16string folder = u"C:\\Kullanıcılar\\Şule\\Sözlükler\\";
  ASSERT_TRUE(Platform::WriteSettingString(TSettingsRoot::CurrentUser, kKey, u"AddendumsDir", folder));
  EXPECT_EQ(Platform::ReadSettingString(TSettingsRoot::CurrentUser, kKey, u"AddendumsDir"), folder);

  // It is a real REG_SZ value of HKEY_CURRENT_USER.
  wchar_t value[512] = {};
  // The size is in bytes, not characters: 1024 for the 512 units here. The call overwrites it with
  // the size of the data.
  DWORD size = sizeof value, type = 0;
  // RRF_RT_REG_SZ makes the call fail for a value of any other type, so this assertion checks the
  // type as well. RegGetValueW also ends the string with a null, which lets the buffer be read as
  // a C string below.
  ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, W(Platform::ToUtf8(kKey)).c_str(), L"AddendumsDir", RRF_RT_REG_SZ, &type,
                         value, &size),
            ERROR_SUCCESS);
  EXPECT_EQ(Utf8(value), Platform::ToUtf8(folder));

  // Replaced, not appended; other values of the key stay.
  ASSERT_TRUE(Platform::WriteSettingString(TSettingsRoot::CurrentUser, kKey, u"Other", u"1"));
  ASSERT_TRUE(Platform::WriteSettingString(TSettingsRoot::CurrentUser, kKey, u"AddendumsDir", u""));
  // An empty string is a stored value and reads back as empty, unlike the nullopt of a value that
  // does not exist.
  EXPECT_EQ(Platform::ReadSettingString(TSettingsRoot::CurrentUser, kKey, u"AddendumsDir"), u"");
  EXPECT_EQ(Platform::ReadSettingString(TSettingsRoot::CurrentUser, kKey, u"Other"), u"1");

  // The local machine's registry is read, never written.
  EXPECT_FALSE(Platform::WriteSettingString(TSettingsRoot::LocalMachine, kKey, u"AddendumsDir", u"x"));
  // Read after the refused write, to show that the refusal left nothing behind.
  EXPECT_EQ(Platform::ReadSettingString(TSettingsRoot::LocalMachine, kKey, u"AddendumsDir"), std::nullopt);
}

TEST(Win32Settings, KeyPathsOutsideTheRulesAreRefused) {
  using Platform::TSettingsRoot;
  // In order: an empty path, an empty part between two delimiters, a ".." part, a "." part, a
  // slash in place of a backslash, and a leading backslash.
  for (const std::u16string key : {u"", u"Software\\\\Vesku", u"Software\\..\\Vesku", u"Software\\.", u"Soft/ware",
                                   u"\\Software"}) {
    EXPECT_FALSE(Platform::WriteSettingString(TSettingsRoot::CurrentUser, key, u"v", u"x")) << Platform::ToUtf8(key);
    // Reading raises nothing for a refused path; it answers as for a value that does not exist.
    EXPECT_EQ(Platform::ReadSettingString(TSettingsRoot::CurrentUser, key, u"v"), std::nullopt);
  }
}

// ---- Files -------------------------------------------------------------------------------------------

TEST(Win32Files, FoldersAndFilesWithTurkishLettersWork) {
  TTurkishScratch scratch;
  // Three new levels joined by both delimiters, so ForceDirectories has to split at each kind and
  // create the parents on the way.
  const std::string folder = scratch.Path(L"Sözlük ğ\\alt ı/İç");
  ASSERT_TRUE(Platform::ForceDirectories(folder));
  EXPECT_TRUE(Platform::DirectoryExists(folder));
  const std::string file = folder + "\\Kelimeler ş.txt";
  ASSERT_TRUE(Platform::ReplaceFileAtomically(file, "çalışma\r\n"));
  EXPECT_TRUE(Platform::FileExists(file));
  EXPECT_FALSE(Platform::DirectoryExists(file));
  // The size is in bytes of UTF-8: of the seven letters ç, ı and ş take two each, which makes 10,
  // and CR LF adds 2. A changed line end or another encoding would give a different number.
  EXPECT_EQ(Platform::FileSize(file), 12);
  EXPECT_EQ(Platform::ReadFile(file), "çalışma\r\n");
  EXPECT_NE(Platform::FileAge(file), -1);
  // Names come back without their folder. The list is compared whole, so a temporary file left by
  // the replacement would fail here too.
  EXPECT_EQ(Platform::ListFiles(folder), std::vector<std::string>{"Kelimeler ş.txt"});
  ASSERT_TRUE(Platform::RenameFile(file, folder + "/Öteki.txt"));
  EXPECT_EQ(Platform::ListFiles(folder + "\\"), std::vector<std::string>{"Öteki.txt"});
  EXPECT_TRUE(Platform::DeleteFile(folder + "/Öteki.txt"));
  EXPECT_FALSE(Platform::FileExists(folder + "/Öteki.txt"));
  EXPECT_EQ(Platform::FileSize(folder + "/Öteki.txt"), -1);
  // The folder is empty by now, its only file having been renamed and then deleted above.
  EXPECT_TRUE(Platform::RemoveDirectory(folder));
}

// The old file stays, whole, when its replacement cannot be written or cannot
// take its place, and no temporary file is left beside it.
TEST(Win32Files, AtomicReplaceKeepsTheOldWhenItFails) {
  TTurkishScratch scratch;
  // In the place of the file a folder, which a file cannot replace.
  const std::string folder = scratch.Path(L"ayarlar ş.cfg");
  ASSERT_TRUE(Platform::ForceDirectories(folder));
  // The file inside is the witness: reading it back after the failed replacement shows that the
  // folder was neither emptied nor swapped.
  ASSERT_TRUE(Platform::ReplaceFileAtomically(folder + "\\içerik.txt", "old content"));
  std::string error;
  EXPECT_FALSE(Platform::ReplaceFileAtomically(folder, "new content that must not appear", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(Platform::LastErrorText().empty());
  EXPECT_TRUE(Platform::DirectoryExists(folder));
  EXPECT_EQ(Platform::ReadFile(folder + "\\içerik.txt"), "old content");
  // ListFiles names files only, so the folder standing at the target does not appear and an empty
  // list is the right answer.
  EXPECT_EQ(Platform::ListFiles(scratch.Path(L"")), std::vector<std::string>{});  // no temporary file

  // A folder that does not exist: the new file cannot be written, nothing is created.
  error.clear();
  // Unlike ForceDirectories, the replacement does not create missing parents.
  EXPECT_FALSE(Platform::ReplaceFileAtomically(scratch.Path(L"yok\\dosya.txt"), "x", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(Platform::DirectoryExists(scratch.Path(L"yok")));

  // A name ending in a delimiter names no file.
  EXPECT_FALSE(Platform::ReplaceFileAtomically(scratch.Path(L"dosya\\"), "x"));

  // And a file is replaced whole, its old content gone.
  const std::string file = scratch.Path(L"liste ğ.items");
  ASSERT_TRUE(Platform::ReplaceFileAtomically(file, std::string(100000, 'a')));
  // The second content is far shorter than the first. Had it been written over the old bytes
  // without cutting the file, 99997 letters would still follow "new".
  ASSERT_TRUE(Platform::ReplaceFileAtomically(file, "new"));
  EXPECT_EQ(Platform::ReadFile(file), "new");
  EXPECT_EQ(Platform::ListFiles(scratch.Path(L"")), std::vector<std::string>{"liste ğ.items"});
}

// ---- Folders -----------------------------------------------------------------------------------------

TEST(Win32Folders, TemporaryFolderIsGetTempPathWithTurkishLettersAndHoldsTheRunFiles) {
  TTurkishScratch scratch;
  // Only the name is made here, not the folder, so the existence check further down proves that
  // TempFolder creates it.
  const std::string temp = scratch.Path(L"Geçici ğü");
  // GetTempPath looks at TMP before TEMP, so both are set. Declared after the scratch, these
  // objects are destroyed first, and the variables are restored before the folder is removed.
  const TEnvironment tmp(L"TMP", W(temp)), tempVariable(L"TEMP", W(temp));
  const auto folder = Platform::TempFolder();
  ASSERT_TRUE(folder);
  EXPECT_EQ(*folder, temp + "\\");
  EXPECT_TRUE(Platform::DirectoryExists(*folder));  // created when missing
  // The check run keeps its settings and word list in %TEMP%\Norvix\.
  EXPECT_EQ(TDeclareSpeller::GetSettingsFileName(), temp + "\\Norvix\\NorvixQASpellerF1.cfg");
  EXPECT_EQ(TDeclareSpeller::GetWordListFileName(), temp + "\\Norvix\\NorvixQASpellerF1.cfg.items");
  // Nothing in this test makes this folder; it has to come from the calls above.
  EXPECT_TRUE(Platform::DirectoryExists(temp + "\\Norvix"));
}

TEST(Win32Folders, ApplicationDataIsTheCurrentAppDataFolderAndHoldsTheUserDataFolder) {
  TTurkishScratch scratch;
  const std::string appData = scratch.Path(L"Uygulama Verisi ş");
  // In contrast to the temporary folder, this one is created before the lookup.
  fs::create_directories(fs::path(W(appData)));
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders",
                            0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const std::wstring value = W(appData);
  // The size counts bytes and includes the terminating null: a path of 20 characters is passed as
  // 42.
  RegSetValueExW(key, L"AppData", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);

  // Starts with a value other than the expected one, so that flFound below can only come from the
  // call.
  Platform::TFolderLookup lookup = Platform::TFolderLookup::flBadKind;
  EXPECT_EQ(Platform::RoamingAppDataFolder(&lookup), appData + "\\");
  EXPECT_EQ(lookup, Platform::TFolderLookup::flFound);

  // The user data folder takes its last part from the host's file name, without the extension and
  // in lower case: QAHost.EXE becomes qahost. The override is lifted right after the one call that
  // needs it, before any check can fail.
  Vesku::Common::SetHostExecutableOverride("C:\\Program Files\\Norvix\\QAHost.EXE");
  const std::u16string userData = Vesku::Common::UserDataFolder();
  Vesku::Common::SetHostExecutableOverride(std::nullopt);
  EXPECT_EQ(Platform::ToUtf8(userData), appData + "\\Vesku\\qahost\\");
  EXPECT_TRUE(Platform::DirectoryExists(Platform::ToUtf8(userData)));
}

TEST(Win32Folders, ModuleAndSystemFolders) {
  // ModuleFileName finds the module that contains an address. TempFolder is linked into this test
  // program, so the answer is the program itself, the same file as the host executable.
  const std::string self = Platform::ModuleFileName(reinterpret_cast<const void*>(&Platform::TempFolder));
  EXPECT_EQ(Platform::ExtractFileName(self), "test_platform_win32.exe");
  EXPECT_EQ(Platform::HostExecutableFileName(), self);
  EXPECT_EQ(Platform::ModuleFileName(nullptr), "");
  const std::string system = Platform::SystemFolder();
  ASSERT_FALSE(system.empty());
  EXPECT_EQ(system.back(), '\\');
  // The name is appended without a delimiter, which works only because the folder ends in one.
  EXPECT_TRUE(Platform::FileExists(system + "kernel32.dll"));
}

TEST(Win32Folders, PathHelpersKnowBothDelimiters) {
  struct TCase { const char* Path; const char* Folder; const char* Name; };
  // The folder keeps its last delimiter, so folder and name joined give the path again. In
  // "C:b.dll" the colon ends the folder, and a bare name has an empty one.
  const TCase cases[] = {{"C:\\a\\b.dll", "C:\\a\\", "b.dll"}, {"C:/a/b.dll", "C:/a/", "b.dll"},
                         {"C:b.dll", "C:", "b.dll"},          {"b.dll", "", "b.dll"},
                         {"\\\\srv\\pay\\x", "\\\\srv\\pay\\", "x"}};
  for (const TCase& c : cases) {
    EXPECT_EQ(Platform::ExtractFilePath(c.Path), c.Folder) << c.Path;
    EXPECT_EQ(Platform::ExtractFileName(c.Path), c.Name) << c.Path;
  }
  // A path that starts with a delimiter counts as absolute even without a drive, while "C:a" below
  // is relative, since it depends on the current folder of drive C.
  for (const char* absolute : {"C:\\a", "C:/a", "\\\\srv\\pay\\a", "\\a", "/a"})
    EXPECT_TRUE(Platform::IsAbsolutePath(absolute)) << absolute;
  for (const char* relative : {"a\\b", "C:a", "-a", "", "./a"}) EXPECT_FALSE(Platform::IsAbsolutePath(relative)) << relative;
  EXPECT_EQ(Platform::IncludeTrailingPathDelimiter("C:\\a"), "C:\\a\\");
  // A slash at the end already counts as a delimiter and is neither doubled nor changed. The empty
  // path stays empty, because a lone backslash would name the root.
  EXPECT_EQ(Platform::IncludeTrailingPathDelimiter("C:\\a/"), "C:\\a/");
  EXPECT_EQ(Platform::IncludeTrailingPathDelimiter(""), "");
}

// ---- Environment, code pages ---------------------------------------------------------------------------

TEST(Win32Environment, ExpansionAndValuesKeepTurkishLetters) {
  const TEnvironment user(L"VK_KULLANICI", L"Şule Çağlar");
  EXPECT_EQ(Platform::GetEnv("VK_KULLANICI"), "Şule Çağlar");
  // A name that is not set stays in the text with its percent signs, and so does the single
  // percent sign at the end.
  EXPECT_EQ(Platform::ExpandEnvironmentStrings(u"[%VK_KULLANICI%] %VK_YOK% 100%"), u"[Şule Çağlar] %VK_YOK% 100%");
  EXPECT_EQ(Platform::GetEnv("VK_YOK"), std::nullopt);
}

TEST(Win32CodePage, TheSystemsConversions) {
  EXPECT_EQ(Platform::AnsiCodePage(), GetACP());
  EXPECT_EQ(Platform::EncodeCodePage(1254, u"şğıİ"), "\xFE\xF0\xFD\xDD");
  EXPECT_EQ(Platform::DecodeCodePage(1254, "\xFE\xF0\xFD\xDD"), u"şğıİ");
  EXPECT_EQ(Platform::DecodeCodePage(28599, "\xFE"), u"ş");  // ISO-8859-9
  EXPECT_EQ(Platform::EncodeCodePage(1252, u"aşb"), "a?b");  // no best fit ("s")
  // A surrogate without its partner becomes one question mark. The literal is split because b is a
  // hexadecimal digit and would otherwise be read as part of the escape.
  EXPECT_EQ(Platform::EncodeCodePage(1254, std::u16string(u"a\xD800" u"b")), "a?b");
  EXPECT_EQ(Platform::EncodeCodePage(65001, u"ş"), "\xC5\x9F");
  // To Windows, 0 means the current ANSI code page (CP_ACP) and is not the number of a page, so it
  // is not reported as supported.
  EXPECT_FALSE(Platform::IsCodePageSupported(0));
}

// ---- User locale ---------------------------------------------------------------------------------------

bool TurkishExpected() { return Platform::GetEnv("NORVIX_TEST_TURKISH_LOCALE").has_value(); }

// Gives -1, 0 or 1, so that a comparison result of any size can be set against the key order: 7
// gives 1 - 0 = 1, and -7 gives 0 - 1 = -1.
int Sign(int aValue) { return (aValue > 0) - (aValue < 0); }

TEST(Win32Locale, SortKeysOrderExactlyAsTheComparisonTiesIncluded) {
  const std::vector<std::u16string> words = {
      u"",      u"a",     u"A",      u"ä",     u"b",      u"c",      u"ç",     u"Ç",      u"d",     u"ı",
      u"I",     u"i",     u"İ",      u"ş",     u"s",      u"z",      u"co-op", u"coop",   u"Coop",  u"ab",
      u"a-b",   u"ğ",     u"g",      u"öz",    u"oz",     u"1",      u"10",    u"2",      u"\u00AD", u"ﬁ",
      u"fi",    u"NATO",  u"armut",  u"çay",   u"elma",   u"Elma",   u"e\u0301", u"é"};
  // Each word meets each word, itself included and in both orders, so a comparison that is not
  // symmetric fails as well.
  for (const auto& a : words)
    for (const auto& b : words) {
      const int byCompare = Platform::CompareStringUser(a, b);
      const std::string ka = Platform::SortKeyUser(a), kb = Platform::SortKeyUser(b);
      // std::string compares its bytes as unsigned and puts a prefix first. Key bytes above 0x7F
      // therefore sort after the lower ones, even where char is signed.
      const int byKey = ka < kb ? -1 : (kb < ka ? 1 : 0);
      EXPECT_EQ(Sign(byCompare), byKey) << Platform::ToUtf8(a) << " / " << Platform::ToUtf8(b);
      // Only identical text may compare as equal. The list holds pairs that a linguistic
      // comparison can treat as the same, such as the soft hyphen and the empty string, or é as
      // one code unit and as two, so ties need a further decision.
      EXPECT_EQ(byCompare == 0, a == b) << Platform::ToUtf8(a) << " / " << Platform::ToUtf8(b);
    }
}

TEST(Win32Locale, CaseAndNumbersFollowTheUserLocale) {
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH);
  EXPECT_EQ(Platform::UserLocaleName(), Utf8(name));
  if (TurkishExpected()) {
    EXPECT_EQ(Platform::UserLocaleName(), "tr-TR");
    EXPECT_EQ(Platform::LowerCaseUser(u"I"), u"ı");
    EXPECT_EQ(Platform::UpperCaseUser(u"i"), u"İ");
    EXPECT_EQ(Platform::ThousandSeparator(), u".");
    EXPECT_EQ(Platform::FormatThousands(1234567), u"1.234.567");
    EXPECT_EQ(Platform::CompareTextUser(u"ISPARTA", u"ısparta"), 0);
    // In Turkish ç is a letter of its own between c and d.
    EXPECT_LT(Platform::CompareStringUser(u"çay", u"dağ"), 0);
  } else {
    EXPECT_EQ(Platform::LowerCaseUser(u"I"), u"i");
    EXPECT_EQ(Platform::UpperCaseUser(u"ı"), u"I");
    EXPECT_EQ(Platform::ThousandSeparator(), u",");
    EXPECT_EQ(Platform::FormatThousands(1234567), u"1,234,567");
    EXPECT_EQ(Platform::CompareTextUser(u"ELMA", u"elma"), 0);
  }
  // The sign is not counted as a digit: grouping runs from the right, -1000 splits into 1 and 000,
  // and the minus goes in front. 999 below has no second group and so no separator.
  EXPECT_EQ(Platform::FormatThousands(-1000), u"-1" + Platform::ThousandSeparator() + u"000");
  EXPECT_EQ(Platform::FormatThousands(999), u"999");
  // Holds under both locales: İ must become a plain i, not an i followed by a combining dot, which
  // would make the text one unit longer.
  EXPECT_EQ(Platform::LowerCaseUser(u"ŞEHİR"), u"şehir");  // one code unit for one
}

// ---- Version resource, system facts ----------------------------------------------------------------

TEST(Win32Version, ThePluginsVersionResourceReadsBack) {
  Vesku::Common::TVersionStrings strings;
  ASSERT_TRUE(Vesku::Common::GetFileVersionStrings(VK_PLUGIN_FILE, strings));
  EXPECT_EQ(strings.FileDescription, u"Vesku Norvix Spell Checker (Turkish)");
  EXPECT_EQ(strings.CompanyName, u"Vesku");
  EXPECT_EQ(strings.OriginalFilename, u"NorvixQASpellerH_tr_TR.dll");
  EXPECT_EQ(strings.FileVersion, u"1.0.0.0");
  // The short form is the first two of the four parts of the file version.
  EXPECT_EQ(strings.FileShortVersion, u"1.0");
  Vesku::Common::TFixedFileInfo fixed;
  ASSERT_TRUE(Vesku::Common::GetFileFixedVersion(VK_PLUGIN_FILE, fixed));
  EXPECT_EQ(fixed.dwSignature, 0xFEEF04BDu);
  // Each half packs two parts of 16 bits: 0x00010000 is 1 in the high word and 0 in the low word,
  // thus 1.0, and the zero below supplies the last two parts.
  EXPECT_EQ(fixed.dwProductVersionMS, 0x00010000u);
  EXPECT_EQ(fixed.dwProductVersionLS, 0u);
  // A program without a resource has none.
  EXPECT_FALSE(Vesku::Common::GetFileVersionStrings(Platform::HostExecutableFileName(), strings));
}

TEST(Win32SystemInfo, TheRunningSystemAnswers) {
  Vesku::Common::TWindowsVersion windows;
  ASSERT_TRUE(Vesku::Common::GetWindowsVersion(windows));
  EXPECT_EQ(windows.Platform, Vesku::Common::TWindowsVersion::wpNT);
  EXPECT_GE(windows.Major, 5u);
  const Platform::TOsVersion os = Platform::GetOsVersion();
  // The two interfaces must agree about the same system. No fixed version is expected, because it
  // depends on the machine or on Wine's settings.
  EXPECT_EQ(os.Major, windows.Major);
  EXPECT_EQ(os.Build, windows.Build);
  const Platform::TProcessorInfo cpu = Platform::GetProcessorInfo();
  EXPECT_FALSE(cpu.Vendor.empty());
  EXPECT_GT(cpu.Level, 0);
  const Platform::TMemoryStatus memory = Platform::GetMemoryStatus();
  EXPECT_GT(memory.TotalPhys, 0u);
  EXPECT_LE(memory.AvailPhys, memory.TotalPhys);
}

}  // namespace

// The system's automation against a server that Wine and Windows both have
// (the scripting runtime's dictionary): arguments of each type go in, values
// come back, a property is assigned, and the server's own error and an
// unknown member raise with a message. No office program is installed, and
// that is told apart from other failures.
TEST(Win32Automation, CallsByNameReachARealServerAndMissingProgramsRaise) {
  ASSERT_TRUE(Platform::AutomationAvailable());
  const Platform::TAutomationObject dictionary = Platform::CreateAutomationObject(u"Scripting.Dictionary");
  ASSERT_TRUE(dictionary);
  // This has to precede the first Add, since the dictionary refuses to change its comparison mode
  // once it holds data.
  dictionary.Set(u"CompareMode", int32_t(1));  // text comparison: keys ignore case
  // std::get throws when the variant holds another type, so these lines check the type that came
  // back as well as the value.
  EXPECT_EQ(std::get<int32_t>(dictionary.Value(u"CompareMode")), 1);
  dictionary.Call(u"Add", {u"Ağaç", int32_t(12)});
  dictionary.Call(u"Add", {u"iki", true});
  EXPECT_EQ(std::get<int32_t>(dictionary.Value(u"Count")), 2);
  EXPECT_EQ(std::get<int32_t>(dictionary.Value(u"Item", {u"Ağaç"})), 12);
  EXPECT_EQ(std::get<bool>(dictionary.Value(u"Item", {u"iki"})), true);
  EXPECT_EQ(std::get<bool>(dictionary.Value(u"Exists", {u"Ağaç"})), true);
  try {
    dictionary.Call(u"Add", {u"Ağaç", int32_t(1)});
    // Reached only when the call did not raise; the expected exception skips it.
    ADD_FAILURE() << "a key added twice";
  } catch (const Platform::EAutomationError& e) {
    EXPECT_STRNE(e.what(), "");
  }
  try {
    dictionary.Call(u"NoSuchMember");
    ADD_FAILURE() << "an unknown member called";
  } catch (const Platform::EAutomationError& e) {
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // message begins with the member's name.
    EXPECT_EQ(std::string(e.what()).rfind("NoSuchMember: ", 0), 0u) << e.what();
  }
  for (const char16_t* program : {u"Word.Application", u"Excel.Application"}) {
    try {
      Platform::CreateAutomationObject(program);
      ADD_FAILURE() << "an office program under Wine";
    } catch (const Platform::EAutomationNotInstalled& e) {
      EXPECT_EQ(std::string(e.what()).rfind("\"" + Platform::ToUtf8(program) + "\" cannot be started: ", 0), 0u)
          << e.what();
    }
  }
}

// The help viewer reads its command line in the ANSI code page (Western under
// Wine's C locale). A help file in a folder with letters that code page has
// goes as it is; one in a folder with letters it lacks (ı, ş) goes by a name
// the code page spells that is the same file. Nothing is started: the
// process starter sees the arguments.
TEST(Win32Shell, TheHelpViewerGetsAPathItsCodePageSpells) {
  // Static, so that the lambda can fill it without capturing anything.
  static std::vector<std::string> seen;
  Platform::SetProcessStarter([](const std::string& aProgram, const std::vector<std::string>& aArgs) {
    seen = aArgs;
    // The starter reports success only for a program whose path ends in the seven characters
    // "\hh.exe". The length check comes first because substr would throw on a shorter path.
    return aProgram.size() > 7 && aProgram.substr(aProgram.size() - 7) == "\\hh.exe";
  });
  wchar_t temp[MAX_PATH + 1] = {};
  GetTempPathW(MAX_PATH, temp);
  // The temporary folder itself must be plain ASCII. Otherwise its own letters could decide
  // whether a path needs another spelling, and the cases below would prove nothing.
  ASSERT_TRUE(std::all_of(temp, temp + wcslen(temp), [](wchar_t c) { return c < 0x80; })) << "a plain temporary folder";
  struct TCase {
    std::wstring Folder;
    bool Unchanged;  // the path as given, or another spelling
  };
  const std::wstring unique = std::to_wstring(GetCurrentProcessId());
  std::vector<TCase> cases{{L"Klasor " + unique, true}};
  // Code page 1252 has ö and ü but not ı, ş or İ, so the first folder keeps its spelling and the
  // second needs another. Under other code pages only the plain ASCII case runs.
  if (GetACP() == 1252) cases = {{L"Klasörü " + unique, true}, {L"Yardım şİ " + unique, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(Utf8(c.Folder));
    const fs::path folder = fs::path(temp) / c.Folder;
    fs::create_directories(folder);
    const std::string file = Utf8((folder / L"NorvixSpellerOLH.chm").wstring());
    // The file has to exist on the disk, because another name for the same file can be looked up
    // only for a real one.
    ASSERT_TRUE(Platform::ReplaceFileAtomically(file, "ITSF"));
    seen.clear();
    EXPECT_TRUE(Platform::OpenCompiledHelp(file));
    // Stops the test here if it fails, since the lines below read the first element.
    ASSERT_EQ(seen.size(), 1u);
    ASSERT_EQ(seen[0].rfind("ms-its:", 0), 0u) << seen[0];
    const std::wstring given = W(seen[0].substr(7));
    BOOL lossy = FALSE;
    // With no output buffer the call converts nothing and only measures, but it still sets the
    // flag when a character has no counterpart. WC_NO_BEST_FIT_CHARS keeps ş from passing quietly
    // as s.
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, given.c_str(), -1, nullptr, 0, nullptr, &lossy);
    EXPECT_FALSE(lossy) << seen[0];
    if (c.Unchanged) {
      EXPECT_EQ(given, W(file));
    } else {
      EXPECT_NE(given, W(file));
      wchar_t longName[MAX_PATH] = {};
      // Expands the short names in the path. Getting the original path back proves that the other
      // spelling names the same file.
      ASSERT_NE(GetLongPathNameW(given.c_str(), longName, MAX_PATH), 0u);
      EXPECT_EQ(std::wstring(longName), W(file));
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  // The recording starter would otherwise stay in place for later tests of the same process.
  Platform::SetProcessStarter(nullptr);
}
