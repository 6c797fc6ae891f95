// Addendum files and their index: formats byte for byte, list operations,
// the remembered folder, safe file names and atomic saving.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "SpellerTestSupport.h"
#include "platform/Settings.h"
#include "speller/UAddendumFiles.h"

using namespace SpellerTest;
namespace fs = std::filesystem;

namespace {

const std::u16string B = u"NorvixQASpellerH_tr_TR.";
const std::string CHeader = "\xEF\xBB\xBF# Addendum file for Vesku Norvix Spell Checker\r\n#\r\n";

std::string ReadBytes(const fs::path& aPath) {
  std::ifstream f(aPath, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void WriteBytes(const fs::path& aPath, const std::string& aBytes) {
  std::ofstream(aPath, std::ios::binary) << aBytes;
}

std::string Utf16Le(const std::u16string& aText) {
  std::string bytes;
  for (char16_t c : aText) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return bytes;
}

class AddendumTest : public ::testing::Test {
 protected:
  AddendumTest() : Dir(Scratch.Root() / "addendums") { fs::create_directories(Dir); }

  // A list whose remembered folder is Dir.
  std::unique_ptr<TVkAddendumFilesList> MakeList() {
    Platform::WriteSettingString(Platform::TSettingsRoot::CurrentUser, CAddendumsSettingsKey, CAddendumsDirValue,
                                 U(Dir.string()));
    return std::make_unique<TVkAddendumFilesList>(B);
  }
  fs::path File(const std::string& aName) const { return Dir / (N(B) + aName); }

  TestSupport::TScratch Scratch;
  fs::path Dir;
};

TEST_F(AddendumTest, BaseFolderFromTheSettingsStore) {
  {
    TVkAddendumFilesList none(B);  // nothing remembered
    EXPECT_EQ(none.BaseDir(), u"");
  }
  Platform::WriteSettingString(Platform::TSettingsRoot::CurrentUser, CAddendumsSettingsKey, CAddendumsDirValue,
                               U(Scratch.Path("gone")));
  {
    TVkAddendumFilesList missing(B);  // remembered but missing
    EXPECT_EQ(missing.BaseDir(), u"");
    missing.LoadFromDisk();
    EXPECT_EQ(missing.AddendumCount(), 0);
  }
  auto list = MakeList();
  EXPECT_EQ(N(list->BaseDir()), Dir.string() + "/");
  EXPECT_EQ(list->BaseName(), B);
  EXPECT_EQ(list->AddendumCount(), 0);  // the index is not read by the constructor
}

TEST_F(AddendumTest, IndexRoundTripsByteForByte) {
  const std::string index = Utf16Le(u"1T\u0131p\r\n0Hukuk\r\n");
  WriteBytes(File("addendums.cfg"), index);
  auto list = MakeList();
  list->LoadFromDisk();
  ASSERT_EQ(list->AddendumCount(), 2);
  EXPECT_EQ(list->GetAddendum(0)->Name(), u"T\u0131p");
  EXPECT_TRUE(list->GetAddendum(0)->IsActive());
  EXPECT_EQ(list->GetAddendum(1)->Name(), u"Hukuk");
  EXPECT_FALSE(list->GetAddendum(1)->IsActive());
  EXPECT_EQ(N(list->GetAddendum(0)->FileName()), File("T\xC4\xB1p.txt").string());
  EXPECT_EQ(N(list->GetAddendum(1)->FileName()), File("Hukuk.txt").string());
  EXPECT_EQ(list->GetAddendum(2), nullptr);
  EXPECT_EQ(list->GetAddendum(-1), nullptr);
  list->SaveToDisk();
  EXPECT_EQ(ReadBytes(File("addendums.cfg")), index);
  EXPECT_FALSE(fs::exists(File("Hukuk.txt")));  // clean addendums are not written
}

TEST_F(AddendumTest, SetAsBufferCases) {
  struct {
    const char* Name;
    std::u16string Buffer;
    std::vector<std::pair<std::u16string, bool>> Expected;
  } cases[] = {
      {"last line without CR LF is lost", u"1A\r\n1B", {{u"A", true}}},
      {"ASCII case pair: one addendum, later flag", u"1Tip\r\n0TIP\r\n", {{u"Tip", false}}},
      {"dotless i is no ASCII pair", u"1T\u0131p\r\n0TIP\r\n", {{u"T\u0131p", true}, {u"TIP", false}}},
      {"any other flag is inactive", u"xA\r\n1B\r\n", {{u"A", false}, {u"B", true}}},
      {"lone LF is no line end", u"1A\nB\r\n", {{u"A\nB", true}}},
      {"empty text", u"", {}},
      {"an empty line names a nameless, inactive addendum", u"\r\n", {{u"", false}}},
      {"reserved characters replaced", u"1a:b\r\n", {{u"a_b", true}}},
  };
  auto list = MakeList();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    list->SetAsBuffer(c.Buffer);
    ASSERT_EQ(list->AddendumCount(), static_cast<int32_t>(c.Expected.size()));
    for (size_t i = 0; i < c.Expected.size(); ++i) {
      EXPECT_EQ(list->GetAddendum(i)->Name(), c.Expected[i].first);
      EXPECT_EQ(list->GetAddendum(i)->IsActive(), c.Expected[i].second);
    }
  }
  list->SetAsBuffer(u"1A\r\n0B\r\n");
  EXPECT_EQ(list->GetAsBuffer(), u"1A\r\n0B\r\n");
  EXPECT_EQ(list->AsBuffer(), u"1A\r\n0B\r\n");
  list->Clear();
  EXPECT_EQ(list->GetAsBuffer(), u"");
}

TEST_F(AddendumTest, ReservedCharactersNeverReachOutsideTheFolder) {
  auto list = MakeList();
  TVkAddendumFile* a = list->AddAddendum(u"a:b");
  EXPECT_EQ(a->Name(), u"a_b");
  EXPECT_EQ(N(a->FileName()), File("a_b.txt").string());
  EXPECT_EQ(list->FindAddendum(u"a:b"), nullptr);
  EXPECT_EQ(list->FindAddendum(u"A_B"), a);
  EXPECT_EQ(list->AddAddendum(u"a:b"), a);  // no second addendum sharing the file
  EXPECT_EQ(list->AddendumCount(), 1);

  const std::u16string names[] = {u"../../evil", u"..", u"a/b\\c", u"x\"*<>?|y", std::u16string(u"n\0ul", 4)};
  for (const std::u16string& name : names) {
    TVkAddendumFile* f = list->AddAddendum(name);
    const fs::path path = N(f->FileName());
    EXPECT_EQ(path.parent_path(), Dir) << N(name);
    EXPECT_EQ(f->Name().find_first_of(std::u16string(u"/\\\0", 3)), std::u16string::npos);
    f->Add(u"w");
    f->SaveToDisk();
    EXPECT_TRUE(fs::exists(path));
  }
  EXPECT_EQ(list->AddAddendum(u"x\"*<>?|y")->Name(), u"x______y");
  // Nothing was written anywhere but the folder.
  for (const auto& entry : fs::directory_iterator(Scratch.Root()))
    EXPECT_TRUE(entry.path() == Dir || entry.path().filename() != "evil.txt");
}

TEST_F(AddendumTest, EmptyBaseDirGivesALoneDelimiterAndNeverWrites) {
  TVkAddendumFilesList list(B);
  ASSERT_EQ(list.BaseDir(), u"");
  TVkAddendumFile* a = list.AddAddendum(u"T\u0131p");
  EXPECT_EQ(a->FileName(), u"/" + B + u"T\u0131p.txt");
  a->Add(u"kelime");
  EXPECT_THROW(a->SaveToDisk(), EFCreateError);
  EXPECT_TRUE(a->IsDirty());
  list.SaveToDisk();  // without a folder: nothing at all, no error
  EXPECT_TRUE(a->IsDirty());
}

TEST_F(AddendumTest, AddAndSaveWritesTheExactFormat) {
  auto list = MakeList();
  TVkAddendumFile* a = list->AddAddendum(u"T\u0131p");
  EXPECT_TRUE(a->IsActive());
  EXPECT_FALSE(a->IsDirty());
  EXPECT_EQ(a->TimeStamp(), -1);
  EXPECT_EQ(a->Entries(), (std::vector<std::u16string>{u"# Addendum file for Vesku Norvix Spell Checker", u"#"}));
  a->Add(u"#");  // present (a header line): nothing changes
  EXPECT_FALSE(a->IsDirty());
  a->Add(u"anjiyo");
  EXPECT_TRUE(a->IsDirty());
  a->SetIsDirty(false);
  a->Add(u"anjiyo");
  EXPECT_FALSE(a->IsDirty());
  a->Add(u"Anjiyo");  // another case is another line
  EXPECT_TRUE(a->IsDirty());
  a->SaveToDisk();
  EXPECT_FALSE(a->IsDirty());
  EXPECT_EQ(ReadBytes(File("T\xC4\xB1p.txt")), CHeader + "anjiyo\r\nAnjiyo\r\n");

  TVkAddendumFile* b = list->AddAddendum(u"Yeni");
  b->Add(u"\u015Fey");
  list->SaveToDisk();
  EXPECT_EQ(ReadBytes(File("Yeni.txt")), CHeader + "\xC5\x9F" "ey\r\n");  // header lines and the word
  EXPECT_EQ(ReadBytes(File("addendums.cfg")), Utf16Le(u"1T\u0131p\r\n1Yeni\r\n"));
  b->SaveToDisk();  // clean: nothing happens
}

TEST_F(AddendumTest, ReadingDetectsTheEncodingAndEveryLineEnd) {
  struct {
    const char* Name;
    std::string Bytes;
    std::vector<std::u16string> Lines;
  } cases[] = {
      {"UTF-8 with mark, mixed line ends", "\xEF\xBB\xBF" "a\r\nb\rc\nd", {u"a", u"b", u"c", u"d"}},
      {"UTF-16 LE", "\xFF\xFE" + Utf16Le(u"\u011F\r\nx\r\n"), {u"\u011F", u"x"}},
      {"UTF-16 BE", std::string("\xFE\xFF\x01\x1F\x00\n\x00x", 8), {u"\u011F", u"x"}},
      {"no mark: ANSI (C locale, 1252)", "caf\xE9\r\n", {u"caf\u00E9"}},
      {"empty lines stay", "a\r\n\r\nb\r\n", {u"a", u"", u"b"}},
      {"empty file: header lines", "", {u"# Addendum file for Vesku Norvix Spell Checker", u"#"}},
      {"only a mark: header lines", "\xEF\xBB\xBF", {u"# Addendum file for Vesku Norvix Spell Checker", u"#"}},
  };
  Scratch.Set("LC_ALL", std::string("C"));
  auto list = MakeList();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteBytes(File("f.txt"), c.Bytes);
    list->Clear();
    TVkAddendumFile* f = list->AddAddendum(u"f");
    EXPECT_EQ(f->Entries(), c.Lines);
    EXPECT_NE(f->TimeStamp(), -1);
  }
}

TEST_F(AddendumTest, RefreshKeepsUnsavedWordsUntilTheFileChanges) {
  WriteBytes(File("a.txt"), CHeader + "bir\r\n");
  auto list = MakeList();
  TVkAddendumFile* a = list->AddAddendum(u"a");
  a->Add(u"iki");
  list->Refresh();
  EXPECT_EQ(a->Entries().back(), u"iki");
  EXPECT_TRUE(a->IsDirty());

  // Changed on disk (a different modification stamp): replaced by its lines.
  WriteBytes(File("a.txt"), CHeader + "\xC3\xBC\xC3\xA7\r\n");
  struct timespec times[2] = {{1000000, 0}, {1000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, File("a.txt").c_str(), times, 0), 0);
  list->Refresh();
  EXPECT_EQ(a->Entries().back(), u"\u00FC\u00E7");
  EXPECT_TRUE(a->IsDirty());  // Refresh leaves the flag alone

  // A new addendum without a file keeps its unsaved words too.
  TVkAddendumFile* n = list->AddAddendum(u"new");
  n->Add(u"kelime");
  list->Refresh();
  EXPECT_EQ(n->Entries().back(), u"kelime");
}

TEST_F(AddendumTest, DeleteRemovesTheFileButNotTheIndexLine) {
  auto list = MakeList();
  list->AddAddendum(u"Sil")->Add(u"w");
  list->AddAddendum(u"Kal");
  list->SaveToDisk();
  ASSERT_TRUE(fs::exists(File("Sil.txt")));
  list->DeleteAddendum(u"SIL");
  EXPECT_FALSE(fs::exists(File("Sil.txt")));
  EXPECT_EQ(list->AddendumCount(), 1);
  list->DeleteAddendum(u"nothing");
  EXPECT_EQ(list->AddendumCount(), 1);
  list->LoadFromDisk();  // the index still lists it: back with its header lines only
  ASSERT_EQ(list->AddendumCount(), 2);
  EXPECT_EQ(list->GetAddendum(0)->Name(), u"Sil");
  EXPECT_EQ(list->GetAddendum(0)->Entries().size(), 2u);
}

TEST_F(AddendumTest, WritingBaseDirRemembersAndReloads) {
  auto list = MakeList();
  list->AddAddendum(u"unsaved");
  const std::u16string other = U(Scratch.Path("other"));  // does not exist
  list->SetBaseDir(other);
  EXPECT_EQ(list->BaseDir(), other);  // as given: no delimiter added
  EXPECT_EQ(list->AddendumCount(), 0);
  EXPECT_EQ(Platform::ReadSettingString(Platform::TSettingsRoot::CurrentUser, CAddendumsSettingsKey,
                                        CAddendumsDirValue),
            other);

  WriteBytes(File("addendums.cfg"), Utf16Le(u"1Tip\r\n"));
  list->SetBaseDir(U(Dir.string()));
  ASSERT_EQ(list->AddendumCount(), 1);
  list->AddAddendum(u"more");
  list->SetBaseDir(U(Dir.string()));  // the current value: nothing happens
  EXPECT_EQ(list->AddendumCount(), 2);
}

TEST_F(AddendumTest, FailedSaveRaisesStaysDirtyAndKeepsTheOldFile) {
  // A file name of the longest length the file system allows: the file itself
  // can exist, but no new file can be made beside it under a longer name, so
  // every save of it fails before the old file is touched.
  const std::string longName(255 - N(B).size() - 4, 'u');
  const std::string before = CHeader + "eski\r\n";
  WriteBytes(File(longName + ".txt"), before);
  ASSERT_EQ(ReadBytes(File(longName + ".txt")), before);
  auto list = MakeList();
  TVkAddendumFile* a = list->AddAddendum(U(longName));
  TVkAddendumFile* b = list->AddAddendum(u"b");
  ASSERT_EQ(a->Entries().back(), u"eski");
  a->Add(u"yeni");
  b->Add(u"kelime");
  EXPECT_THROW(a->SaveToDisk(), EFCreateError);
  EXPECT_TRUE(a->IsDirty());
  EXPECT_THROW(list->SaveToDisk(), EFCreateError);
  EXPECT_TRUE(a->IsDirty());
  EXPECT_FALSE(b->IsDirty());  // the others are still saved
  EXPECT_EQ(ReadBytes(File(longName + ".txt")), before);
  EXPECT_EQ(ReadBytes(File("addendums.cfg")), Utf16Le(u"1" + U(longName) + u"\r\n1b\r\n"));
  // No partial file is left behind.
  for (const auto& entry : fs::directory_iterator(Dir)) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == N(B) + longName + ".txt" || name == N(B) + "b.txt" || name == N(B) + "addendums.cfg") << name;
  }
}

TEST_F(AddendumTest, AnUnwritableAddendumDoesNotStopTheOthers) {
  auto list = MakeList();
  TVkAddendumFile* blocked = list->AddAddendum(u"blocked");
  TVkAddendumFile* fine = list->AddAddendum(u"fine");
  fs::create_directories(File("blocked.txt"));  // a folder where the file should be
  blocked->Add(u"x");
  fine->Add(u"y");
  EXPECT_THROW(list->SaveToDisk(), EFCreateError);
  EXPECT_TRUE(blocked->IsDirty());
  EXPECT_FALSE(fine->IsDirty());
  EXPECT_EQ(ReadBytes(File("fine.txt")), CHeader + "y\r\n");
}

}  // namespace
