// Addendum files and their index: formats byte for byte, list operations,
// the remembered folder, safe file names and atomic saving.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#ifndef _WIN32  // processes, users and links: the POSIX cases below
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <csignal>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "SpellerTestSupport.h"
#include "platform/Files.h"
#include "platform/Settings.h"
#include "speller/UAddendumFiles.h"

using namespace SpellerTest;
using namespace std::string_literals;
namespace fs = std::filesystem;

namespace {

// The prefix of each file belonging to the list. The dot at its end is part of it: the addendum
// Hukuk lies in NorvixQASpellerH_tr_TR.Hukuk.txt.
const std::u16string B = u"NorvixQASpellerH_tr_TR.";
// What a saved addendum starts with: the UTF-8 mark and two header lines, each ended by CR LF.
// Expected file contents are built by appending words to it.
const std::string CHeader = "\xEF\xBB\xBF# Addendum file for Vesku Norvix Spell Checker\r\n#\r\n";

// Binary mode keeps CR LF and marks as they are. A file that cannot be opened gives an empty
// string, so comparing with an empty text does not prove that the file exists.
std::string ReadBytes(const fs::path& aPath) {
  std::ifstream f(aPath, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Replaces the whole file. The stream is a temporary, closed at the end of the statement, so the
// bytes are in the file before the next line runs.
void WriteBytes(const fs::path& aPath, const std::string& aBytes) {
  std::ofstream(aPath, std::ios::binary) << aBytes;
}

// Low byte first and no mark: U+0131 becomes 31 01. A test that wants a mark puts it in front.
std::string Utf16Le(const std::u16string& aText) {
  std::string bytes;
  for (char16_t c : aText) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return bytes;
}

// High byte first, so U+0131 becomes 01 31; again without a mark.
std::string Utf16Be(const std::u16string& aText) {
  std::string bytes;
  for (char16_t c : aText) {
    bytes.push_back(static_cast<char>(c >> 8));
    bytes.push_back(static_cast<char>(c & 0xFF));
  }
  return bytes;
}

using TIndex = TVkAddendumFilesList::TIndex;

TIndex IndexOf(const TVkAddendumFilesList& aList) { return aList.Index(); }

#ifndef _WIN32
// Runs aBody as a user other than the administrator, so that file modes
// count: in a child process with the rights of "nobody" when the tests run
// as root (the folders it needs are opened to everyone first), in this
// process otherwise. Failures inside the child fail the test.
void RunUnprivileged(const std::vector<fs::path>& aOpenFolders, const std::function<void()>& aBody) {
  // File modes already bind an ordinary user, so no child is needed and changes made by the body
  // stay visible to the caller.
  if (geteuid() != 0) {
    aBody();
    return;
  }
  // Reaching a file needs search permission on each folder above it, which is why callers name the
  // scratch root as well as the folder inside it.
  for (const fs::path& folder : aOpenFolders) fs::permissions(folder, fs::perms::all);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group goes first: once the user id is given up, the process may no longer change its
    // group. Status 3 tells this apart from a failed expectation, which gives 1.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
    aBody();
    // Leaves without running destructors, so the child does not tear down the fixture the parent
    // still uses. What the body changed in memory is lost here; only its effects on disk reach the
    // parent.
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}
#endif

// GoogleTest builds a new fixture for each test, so each one starts with its own empty addendum
// folder.
class AddendumTest : public ::testing::Test {
 protected:
  AddendumTest() : Dir(Scratch.Root() / "addendums") { fs::create_directories(Dir); }

  // A list whose remembered folder is Dir.
  std::unique_ptr<TVkAddendumFilesList> MakeList() {
    // Has to be written before the list is made, because the constructor takes its folder from
    // this setting. The index is not loaded; a test that needs it calls LoadFromDisk.
    Platform::WriteSettingString(Platform::TSettingsRoot::CurrentUser, CAddendumsSettingsKey, CAddendumsDirValue,
                                 U(Dir.string()));
    return std::make_unique<TVkAddendumFilesList>(B);
  }
  // Takes the name in UTF-8 with its extension, and puts the base name in front.
  fs::path File(const std::string& aName) const { return Dir / (N(B) + aName); }

  // Declared before Dir, whose initializer uses the scratch root; members are initialized in the
  // order of declaration.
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
    // With no usable folder, loading is a quiet no-op, not an error.
    missing.LoadFromDisk();
    EXPECT_EQ(missing.AddendumCount(), 0);
  }
  auto list = MakeList();
  // A remembered folder gets a delimiter at its end, while SetBaseDir keeps the text as given.
  EXPECT_EQ(N(list->BaseDir()), Dir.string() + "/");
  EXPECT_EQ(list->BaseName(), B);
  EXPECT_EQ(list->AddendumCount(), 0);  // the index is not read by the constructor
}

TEST_F(AddendumTest, IndexRoundTripsByteForByte) {
  // One line for each addendum: the first character is the flag, the rest the name. So 0Hukuk is
  // the inactive addendum Hukuk.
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
  // An index equal to the count, or below 0, gives null instead of raising.
  EXPECT_EQ(list->GetAddendum(2), nullptr);
  EXPECT_EQ(list->GetAddendum(-1), nullptr);
  list->SaveToDisk();
  EXPECT_EQ(ReadBytes(File("addendums.cfg")), index);
  EXPECT_FALSE(fs::exists(File("Hukuk.txt")));  // clean addendums are not written
}

// Parses index texts without touching a file. The flag is the first character of a line whatever
// it is: in "1A", LF, "B", CR LF the second line has B as its flag and nothing left for a name, so
// it becomes a nameless, inactive addendum.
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
      {"LF and CR end lines too", u"1A\n0B\r1C\r\n", {{u"A", true}, {u"B", false}, {u"C", true}}},
      // Former fault: a name held a lone LF, so its file was one nothing else
      // could name; a name ends at its line end.
      {"a name ends at any line end", u"1A\nB\r\n", {{u"A", true}, {u"", false}}},
      {"empty text", u"", {}},
      {"an empty line names a nameless, inactive addendum", u"\r\n", {{u"", false}}},
      {"reserved characters replaced", u"1a:b\r\n", {{u"a_b", true}}},
  };
  auto list = MakeList();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Replaces the whole list, so one list can serve all cases without a Clear between them.
    list->SetAsBuffer(c.Buffer);
    // Stops on a wrong count, since the loop below would otherwise use a null addendum.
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
  // The lookup compares the text as given and the stored name is a_b, so a:b is not found.
  // AddAddendum replaces the characters first and therefore finds the existing one.
  EXPECT_EQ(list->FindAddendum(u"a:b"), nullptr);
  EXPECT_EQ(list->FindAddendum(u"A_B"), a);
  EXPECT_EQ(list->AddAddendum(u"a:b"), a);  // no second addendum sharing the file
  EXPECT_EQ(list->AddendumCount(), 1);

  // The last name is built with its length, 4, because a plain literal would end at the zero
  // character in its middle.
  const std::u16string names[] = {u"../../evil", u"..", u"a/b\\c", u"x\"*<>?|y", std::u16string(u"n\0ul", 4)};
  for (const std::u16string& name : names) {
    TVkAddendumFile* f = list->AddAddendum(name);
    const fs::path path = N(f->FileName());
    // A slash surviving in the name would move the parent away from the folder, so this one
    // comparison covers the names with dots and slashes alike.
    EXPECT_EQ(path.parent_path(), Dir) << N(name);
    EXPECT_EQ(f->Name().find_first_of(std::u16string(u"/\\\0", 3)), std::u16string::npos);
    f->Add(u"w");
    f->SaveToDisk();
    EXPECT_TRUE(fs::exists(path));
  }
  // Each reserved character is replaced by one underscore: six stand between x and y, so six
  // underscores do.
  EXPECT_EQ(list->AddAddendum(u"x\"*<>?|y")->Name(), u"x______y");
  // Nothing was written anywhere but the folder.
  for (const auto& entry : fs::directory_iterator(Scratch.Root()))
    EXPECT_TRUE(entry.path() == Dir || entry.path().filename() != "evil.txt");
}

// Made without MakeList, so no folder is remembered and the base folder is empty. The file name
// then starts with a bare slash. Saving the addendum itself raises, while saving the list returns
// quietly; either way the word stays marked as unsaved.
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
  // -1 stands for an addendum that has no file on disk yet.
  EXPECT_EQ(a->TimeStamp(), -1);
  EXPECT_EQ(a->Entries(), (std::vector<std::u16string>{u"# Addendum file for Vesku Norvix Spell Checker", u"#"}));
  a->Add(u"#");  // present (a header line): nothing changes
  EXPECT_FALSE(a->IsDirty());
  a->Add(u"anjiyo");
  EXPECT_TRUE(a->IsDirty());
  // Cleared by hand so that the next Add shows whether it sets the flag: a word already present
  // must not.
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
  // The literal is split because e is a hexadecimal digit and would otherwise be read as part of
  // the escape before it.
  EXPECT_EQ(ReadBytes(File("Yeni.txt")), CHeader + "\xC5\x9F" "ey\r\n");  // header lines and the word
  EXPECT_EQ(ReadBytes(File("addendums.cfg")), Utf16Le(u"1T\u0131p\r\n1Yeni\r\n"));
  b->SaveToDisk();  // clean: nothing happens
}

// Covers how the bytes of an addendum become lines. Unlike the index text, a last line without a
// line end counts: a, CR LF, b, CR, c, LF, d gives four lines. A file with no text gives the two
// header lines, as if it were new.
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
  // Fixes the code page used for files without a mark, so that the byte E9 reads as U+00E9
  // whatever the locale of the machine.
  Scratch.Set("LC_ALL", std::string("C"));
  auto list = MakeList();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteBytes(File("f.txt"), c.Bytes);
    // Without this, AddAddendum would return the addendum of the previous case, still holding that
    // case's lines, instead of reading the new file.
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
  // The file has the same modification stamp as when it was read, so the lines in memory are kept,
  // the unsaved one included.
  list->Refresh();
  EXPECT_EQ(a->Entries().back(), u"iki");
  EXPECT_TRUE(a->IsDirty());

  // Changed on disk (a different modification stamp): replaced by its lines.
  WriteBytes(File("a.txt"), CHeader + "\xC3\xBC\xC3\xA7\r\n");
  // Sets a stamp far in the past. Two writes shortly after one another could carry the same stamp,
  // and the change would go unnoticed.
  struct timespec times[2] = {{1000000, 0}, {1000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, File("a.txt").c_str(), times, 0), 0);
  list->Refresh();
  EXPECT_EQ(a->Entries().back(), u"\u00FC\u00E7");
  EXPECT_TRUE(a->IsDirty());  // Refresh leaves the flag alone

  // A new addendum without a file keeps its unsaved words too.
  TVkAddendumFile* n = list->AddAddendum(u"new");
  // There was no file before and there is none now, so nothing counts as changed and the word
  // stays.
  n->Add(u"kelime");
  list->Refresh();
  EXPECT_EQ(n->Entries().back(), u"kelime");
}

TEST_F(AddendumTest, DeleteRemovesTheFileButNotTheIndexLine) {
  auto list = MakeList();
  list->AddAddendum(u"Sil")->Add(u"w");
  // Gets no word, so it appears in the index but has no file of its own.
  list->AddAddendum(u"Kal");
  list->SaveToDisk();
  ASSERT_TRUE(fs::exists(File("Sil.txt")));
  // Finds Sil although the case differs, and removes its file at once. The index changes only when
  // the list is saved, so the load below brings the name back.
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
  // The folder need not exist: the value is taken and remembered all the same, and the unsaved
  // addendum of the old folder is dropped.
  EXPECT_EQ(list->BaseDir(), other);  // as given: no delimiter added
  EXPECT_EQ(list->AddendumCount(), 0);
  EXPECT_EQ(Platform::ReadSettingString(Platform::TSettingsRoot::CurrentUser, CAddendumsSettingsKey,
                                        CAddendumsDirValue),
            other);

  WriteBytes(File("addendums.cfg"), Utf16Le(u"1Tip\r\n"));
  // Changing the folder also loads its index, so the addendum is there without a call to
  // LoadFromDisk.
  list->SetBaseDir(U(Dir.string()));
  ASSERT_EQ(list->AddendumCount(), 1);
  list->AddAddendum(u"more");
  // A reload would read the index with its single line and lose the second addendum; the count of
  // 2 shows that none took place.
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
  // Makes sure the file system accepted the long name; had the file not been created, ReadBytes
  // would give an empty string here.
  ASSERT_EQ(ReadBytes(File(longName + ".txt")), before);
  auto list = MakeList();
  TVkAddendumFile* a = list->AddAddendum(U(longName));
  TVkAddendumFile* b = list->AddAddendum(u"b");
  ASSERT_EQ(a->Entries().back(), u"eski");
  a->Add(u"yeni");
  b->Add(u"kelime");
  EXPECT_THROW(a->SaveToDisk(), EFCreateError);
  EXPECT_TRUE(a->IsDirty());
  // The first addendum fails again, yet the list goes on with b and with the index, and raises
  // only after that.
  EXPECT_THROW(list->SaveToDisk(), EFCreateError);
  EXPECT_TRUE(a->IsDirty());
  EXPECT_FALSE(b->IsDirty());  // the others are still saved
  EXPECT_EQ(ReadBytes(File(longName + ".txt")), before);
  EXPECT_EQ(ReadBytes(File("addendums.cfg")), Utf16Le(u"1" + U(longName) + u"\r\n1b\r\n"));
  // No partial file is left behind.
  for (const auto& entry : fs::directory_iterator(Dir)) {
    const std::string name = entry.path().filename().string();
    // The lock file of the index may stay behind; a leftover under another name would be a
    // half-finished save.
    EXPECT_TRUE(name == N(B) + longName + ".txt" || name == N(B) + "b.txt" || name == N(B) + "addendums.cfg" ||
                name == N(B) + "addendums.cfg.lock")
        << name;
  }
}

TEST_F(AddendumTest, AnUnwritableAddendumDoesNotStopTheOthers) {
  auto list = MakeList();
  TVkAddendumFile* blocked = list->AddAddendum(u"blocked");
  TVkAddendumFile* fine = list->AddAddendum(u"fine");
  // Created after the addendum, so that the list took it for one without a file. It comes first in
  // the list, so the other one is saved after the failure.
  fs::create_directories(File("blocked.txt"));  // a folder where the file should be
  blocked->Add(u"x");
  fine->Add(u"y");
  EXPECT_THROW(list->SaveToDisk(), EFCreateError);
  EXPECT_TRUE(blocked->IsDirty());
  EXPECT_FALSE(fine->IsDirty());
  EXPECT_EQ(ReadBytes(File("fine.txt")), CHeader + "y\r\n");
}

TEST_F(AddendumTest, ANameWithLineBreaksStaysOneAddendum) {
  auto list = MakeList();
  TVkAddendumFile* a = list->AddAddendum(u"foo\r\nbar");
  // CR and LF are replaced one by one, hence two underscores. Left in the name, they would split
  // its index line in two, and bar would be read as the flag b with the name ar.
  EXPECT_EQ(a->Name(), u"foo__bar");
  a->Add(u"kelime");
  list->SaveToDisk();
  // A second list knows only what is on disk, so it shows that the name in the index and the name
  // of the file agree.
  auto again = MakeList();
  again->LoadFromDisk();
  ASSERT_EQ(IndexOf(*again), (TIndex{{u"foo__bar", true}}));
  EXPECT_EQ(again->GetAddendum(0)->Entries().back(), u"kelime");
}

// Each case runs in two steps: loading and saving without a change must leave the bytes alone,
// whatever their encoding; adding an addendum then turns the file into UTF-16 LE without a mark
// and keeps the former bytes in the .bak file.
TEST_F(AddendumTest, TheIndexIsReadInEveryEncodingAndLineEndAndNotRewrittenUnchanged) {
  const TIndex tipHukuk = {{u"T\u0131p", true}, {u"Hukuk", false}};
  const std::u16string crlf = u"1T\u0131p\r\n0Hukuk\r\n";
  const std::u16string lf = u"1T\u0131p\n0Hukuk\n";
  struct {
    const char* Name;
    std::string Bytes;
    TIndex Expected;
  } cases[] = {
      {"UTF-16 LE, CR LF (as written)", Utf16Le(crlf), tipHukuk},
      // Former fault: the mark was read as the first addendum's flag.
      {"UTF-16 LE with mark", "\xFF\xFE" + Utf16Le(crlf), tipHukuk},
      {"UTF-16 BE with mark", "\xFE\xFF" + Utf16Be(crlf), tipHukuk},
      {"UTF-16 BE without mark", Utf16Be(crlf), tipHukuk},
      {"UTF-16 LE, LF", Utf16Le(lf), tipHukuk},
      {"UTF-16 LE, CR", Utf16Le(u"1T\u0131p\r0Hukuk\r"), tipHukuk},
      {"UTF-8, LF", "1T\xC4\xB1p\n0Hukuk\n", tipHukuk},
      {"UTF-8 with mark, CR LF", "\xEF\xBB\xBF" "1T\xC4\xB1p\r\n0Hukuk\r\n", tipHukuk},
      {"ANSI (C locale: 1252), mixed line ends", "1Caf\xE9\r\n0Hukuk\n", {{u"Caf\u00E9", true}, {u"Hukuk", false}}},
      {"UTF-16 LE, odd trailing byte", Utf16Le(crlf) + "x", tipHukuk},
      {"empty", "", {}},
  };
  Scratch.Set("LC_ALL", std::string("C"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteBytes(File("addendums.cfg"), c.Bytes);
    // The case before left a backup and possibly a lock file; they have to go, or the checks below
    // would find those instead of new ones.
    fs::remove(File("addendums.cfg.bak"));
    fs::remove(File("addendums.cfg.lock"));
    auto list = MakeList();
    list->LoadFromDisk();
    EXPECT_EQ(IndexOf(*list), c.Expected);
    // Former fault: an unchanged list wrote its (misread) index over the file.
    list->SaveToDisk();
    // Compares bytes, not entries: even the odd byte at the end, which reading ignores, has to
    // survive a save that changes nothing.
    EXPECT_EQ(ReadBytes(File("addendums.cfg")), c.Bytes);
    EXPECT_FALSE(fs::exists(File("addendums.cfg.bak")));
    EXPECT_FALSE(fs::exists(File("addendums.cfg.lock")));  // nothing at all is written
    // A change rewrites it in the one format, the old bytes kept beside it.
    list->AddAddendum(u"Yeni");
    list->SaveToDisk();
    TIndex written = c.Expected;
    written.push_back({u"Yeni", true});
    auto again = MakeList();
    again->LoadFromDisk();
    EXPECT_EQ(IndexOf(*again), written);
    // The first character is the flag 1, stored as 31 00, so these two bytes show the byte order
    // and that there is no mark. The s suffix keeps the zero byte in the literal.
    EXPECT_EQ(ReadBytes(File("addendums.cfg")).substr(0, 2), "1\0"s);
    EXPECT_EQ(ReadBytes(File("addendums.cfg.bak")), c.Bytes);
  }
}

// A three-way merge, tried without files: Base is what this list last knew, Ours what it holds
// now, Theirs what the file holds. Only differences between Base and Ours are applied to Theirs.
// With Base A, Ours A C B and Theirs A D the result is A D C B: their order stays and our
// additions follow. When both sides have a name, their spelling is kept.
TEST_F(AddendumTest, MergeIndexCases) {
  struct {
    const char* Name;
    TIndex Base, Ours, Theirs, Expected;
  } cases[] = {
      {"nothing changed here: theirs as it is", {{u"A", true}}, {{u"A", true}}, {{u"B", false}, {u"A", false}},
       {{u"B", false}, {u"A", false}}},
      {"added here: appended in our order", {{u"A", true}}, {{u"A", true}, {u"C", false}, {u"B", true}},
       {{u"A", true}, {u"D", true}}, {{u"A", true}, {u"D", true}, {u"C", false}, {u"B", true}}},
      {"added on both sides: once, with our flag", {}, {{u"X", false}}, {{u"x", true}}, {{u"x", false}}},
      {"deleted here", {{u"A", true}, {u"B", true}}, {{u"B", true}}, {{u"A", true}, {u"B", true}, {u"C", true}},
       {{u"B", true}, {u"C", true}}},
      {"deleted there, flag changed here: stays deleted", {{u"A", true}}, {{u"A", false}}, {}, {}},
      {"flag changed here", {{u"A", true}, {u"B", true}}, {{u"A", true}, {u"B", false}},
       {{u"A", false}, {u"B", true}}, {{u"A", false}, {u"B", false}}},
      {"names match ignoring A-Z case only", {{u"Tip", true}}, {{u"Tip", false}, {u"T\u0131p", true}},
       {{u"TIP", true}}, {{u"TIP", false}, {u"T\u0131p", true}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(TVkAddendumFilesList::MergeIndex(c.Base, c.Ours, c.Theirs), c.Expected);
  }
}

TEST_F(AddendumTest, SavesMergeWithWhatAnotherInstanceSavedMeanwhile) {
  const std::string start = Utf16Le(u"1A\r\n1B\r\n");
  WriteBytes(File("addendums.cfg"), start);
  auto one = MakeList();
  auto two = MakeList();
  one->LoadFromDisk();
  two->LoadFromDisk();
  two->AddAddendum(u"C");
  two->SaveToDisk();
  EXPECT_EQ(ReadBytes(File("addendums.cfg.bak")), start);
  // Former fault: a run that changed nothing put its old index back.
  one->SaveToDisk();
  EXPECT_EQ(ReadBytes(File("addendums.cfg")), Utf16Le(u"1A\r\n1B\r\n1C\r\n"));

  one->DeleteAddendum(u"A");
  one->FindAddendum(u"B")->SetIsActive(false);
  one->SaveToDisk();
  EXPECT_EQ(ReadBytes(File("addendums.cfg")), Utf16Le(u"0B\r\n1C\r\n"));
  EXPECT_EQ(ReadBytes(File("addendums.cfg.bak")), Utf16Le(u"1A\r\n1B\r\n1C\r\n"));
  two->FindAddendum(u"C")->SetIsActive(false);  // two still lists A: that is no change of its own
  two->SaveToDisk();
  EXPECT_EQ(ReadBytes(File("addendums.cfg")), Utf16Le(u"0B\r\n0C\r\n"));

  // An addendum's words likewise: what another instance saved stays, and so
  // does a line the user removed by hand.
  WriteBytes(File("T\xC4\xB1p.txt"), CHeader + "bir\r\n");
  TVkAddendumFile* mine = one->AddAddendum(u"T\u0131p");
  TVkAddendumFile* theirs = two->AddAddendum(u"T\u0131p");
  theirs->Add(u"iki");
  theirs->SaveToDisk();
  mine->Add(u"\u00FC\u00E7");
  mine->SaveToDisk();
  EXPECT_EQ(ReadBytes(File("T\xC4\xB1p.txt")), CHeader + "bir\r\niki\r\n\xC3\xBC\xC3\xA7\r\n");
  EXPECT_EQ(mine->Entries(), TVkAddendumFile::DecodeLines(ReadBytes(File("T\xC4\xB1p.txt"))));
  WriteBytes(File("T\xC4\xB1p.txt"), CHeader + "iki\r\n");
  mine->Add(u"d\u00F6rt");
  mine->SaveToDisk();
  EXPECT_EQ(ReadBytes(File("T\xC4\xB1p.txt")), CHeader + "iki\r\nd\xC3\xB6rt\r\n");
  // Dirty without a new word: the file stays as it is.
  const std::string before = ReadBytes(File("T\xC4\xB1p.txt"));
  mine->SetIsDirty(true);
  mine->SaveToDisk();
  EXPECT_FALSE(mine->IsDirty());
  EXPECT_EQ(ReadBytes(File("T\xC4\xB1p.txt")), before);
}

// A save that cannot get the folder's lock (another instance hangs while it
// holds it) writes nothing and says so; the words stay for the next save.
TEST_F(AddendumTest, ASaveNeverGoesPastAnotherInstancesLock) {
  const std::string index = Utf16Le(u"1Ortak\r\n");
  WriteBytes(File("addendums.cfg"), index);
  WriteBytes(File("Ortak.txt"), CHeader + "bir\r\n");
  auto list = MakeList();
  list->SetLockTimeoutMs(50);
  list->LoadFromDisk();
  TVkAddendumFile* ortak = list->GetAddendum(0);
  ortak->Add(u"iki");
  list->AddAddendum(u"Yeni");
  {
    const Platform::TFileLock hung(N(list->LockFileName()), 0);  // the other instance, stopped
    ASSERT_TRUE(hung.Locked());
    // Former fault: after the wait both saves went on without the lock.
    EXPECT_THROW(ortak->SaveToDisk(), EFCreateError);
    try {
      list->SaveToDisk();
      ADD_FAILURE() << "saved past the lock";
    } catch (const EFCreateError& e) {
      EXPECT_NE(std::string(e.what()).find("Another instance"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(ortak->IsDirty());
    EXPECT_EQ(ReadBytes(File("Ortak.txt")), CHeader + "bir\r\n");
    EXPECT_EQ(ReadBytes(File("addendums.cfg")), index);
  }
  list->SaveToDisk();  // released: everything kept is saved now
  EXPECT_FALSE(ortak->IsDirty());
  EXPECT_EQ(ReadBytes(File("Ortak.txt")), CHeader + "bir\r\niki\r\n");
  EXPECT_EQ(ReadBytes(File("addendums.cfg")), Utf16Le(u"1Ortak\r\n1Yeni\r\n"));
}

// Another writer that replaces a file while a save is writing its new copy
// (here through the platform's test hook, at the last moment) is merged with,
// not written over.
std::string GHookFile;
std::string GHookBytes;
void AnotherWriterSaves(const std::string& aPath) {
  if (aPath != GHookFile) return;
  WriteBytes(aPath + ".other", GHookBytes);
  fs::rename(aPath + ".other", aPath);
  GHookFile.clear();
}

TEST_F(AddendumTest, AFileWrittenDuringTheSaveIsMergedNotWrittenOver) {
  WriteBytes(File("addendums.cfg"), Utf16Le(u"1A\r\n"));
  WriteBytes(File("A.txt"), CHeader + "bir\r\n");
  auto list = MakeList();
  list->LoadFromDisk();
  Platform::SetReplaceHookForTests(&AnotherWriterSaves);
  GHookFile = N(list->GetAddendum(0)->FileName());
  GHookBytes = CHeader + "bir\r\nsenin\r\n";
  list->GetAddendum(0)->Add(u"benim");
  list->GetAddendum(0)->SaveToDisk();
  EXPECT_EQ(ReadBytes(File("A.txt")), CHeader + "bir\r\nsenin\r\nbenim\r\n");

  GHookFile = N(list->IndexFileName());
  GHookBytes = Utf16Le(u"1A\r\n1Onlar\r\n");
  list->AddAddendum(u"Biz");
  list->SaveToDisk();
  Platform::SetReplaceHookForTests(nullptr);
  EXPECT_EQ(ReadBytes(File("addendums.cfg")), Utf16Le(u"1A\r\n1Onlar\r\n1Biz\r\n"));
}

#ifndef _WIN32  // fork, SIGSTOP
// Stops the process at its first replace only: a save that finds the file
// changed goes round again.
void StopInsideTheSave(const std::string&) {
  static bool stopped = false;
  if (!std::exchange(stopped, true)) raise(SIGSTOP);
}

// A real second instance stopped in the middle of its save, with the lock
// held and the file read: the other instance keeps its words unsaved until
// the stopped one has finished, and then both instances' words are on disk.
TEST_F(AddendumTest, AnInstanceStoppedWhileSavingLosesNoWordsOfTheOther) {
  WriteBytes(File("addendums.cfg"), Utf16Le(u"1Ortak\r\n"));
  WriteBytes(File("Ortak.txt"), CHeader + "bir\r\n");
  const pid_t stopped = fork();
  ASSERT_GE(stopped, 0);
  if (stopped == 0) {
    try {
      auto list = MakeList();
      list->LoadFromDisk();
      Platform::SetReplaceHookForTests(&StopInsideTheSave);
      list->GetAddendum(0)->Add(u"eski");
      list->GetAddendum(0)->SaveToDisk();
    } catch (...) {
      _exit(1);
    }
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(stopped, &status, WUNTRACED), stopped);
  ASSERT_TRUE(WIFSTOPPED(status));

  auto list = MakeList();
  list->SetLockTimeoutMs(100);
  list->LoadFromDisk();
  TVkAddendumFile* ortak = list->GetAddendum(0);
  const std::vector<std::u16string> mine = {u"iki", u"\u00FC\u00E7", u"d\u00F6rt", u"be\u015F", u"alt\u0131"};
  for (const std::u16string& word : mine) ortak->Add(word);
  // Former fault: this save wrote without the lock, and the stopped instance
  // then put its older copy over it.
  EXPECT_THROW(ortak->SaveToDisk(), EFCreateError);
  EXPECT_TRUE(ortak->IsDirty());
  EXPECT_EQ(ReadBytes(File("Ortak.txt")), CHeader + "bir\r\n");

  ASSERT_EQ(kill(stopped, SIGCONT), 0);
  ASSERT_EQ(waitpid(stopped, &status, 0), stopped);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  list->SetLockTimeoutMs(TVkAddendumFilesList::CLockTimeoutMs);
  ortak->SaveToDisk();
  std::vector<std::u16string> expected = {TVkAddendumFile::CHeaderLine1, TVkAddendumFile::CHeaderLine2, u"bir",
                                          u"eski"};
  expected.insert(expected.end(), mine.begin(), mine.end());
  EXPECT_EQ(TVkAddendumFile::DecodeLines(ReadBytes(File("Ortak.txt"))), expected);
}

TEST_F(AddendumTest, FilesLargerThanAnyRealOneAreNotReadNorWrittenOver) {
  auto sparse = [](const fs::path& aPath, uint64_t aSize) {
    WriteBytes(aPath, "");
    fs::resize_file(aPath, aSize);  // sparse: costs no disk
  };
  sparse(File("addendums.cfg"), TVkAddendumFilesList::CMaxIndexSize + 1);
  auto list = MakeList();
  list->LoadFromDisk();
  EXPECT_EQ(list->AddendumCount(), 0);
  list->AddAddendum(u"Yeni");
  list->SaveToDisk();  // cannot be merged: left alone
  EXPECT_EQ(fs::file_size(File("addendums.cfg")), TVkAddendumFilesList::CMaxIndexSize + 1);

  sparse(File("Dev.txt"), uint64_t{2} << 30);
  TVkAddendumFile* big = list->AddAddendum(u"Dev");
  EXPECT_EQ(big->Entries(), (std::vector<std::u16string>{TVkAddendumFile::CHeaderLine1, TVkAddendumFile::CHeaderLine2}));
  big->Add(u"kelime");
  try {
    big->SaveToDisk();
    ADD_FAILURE() << "a file it could not read was written over";
  } catch (const EFCreateError& e) {
    EXPECT_NE(std::string(e.what()).find("File too large"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(big->IsDirty());
  EXPECT_EQ(fs::file_size(File("Dev.txt")), uint64_t{2} << 30);
}
#endif

#ifndef _WIN32  // fork
TEST_F(AddendumTest, TwoProcessesAddingToOneAddendumLoseNothing) {
  constexpr int CWords = 90;
  int gate[2];
  ASSERT_EQ(pipe(gate), 0);
  pid_t children[2];
  for (int p = 0; p < 2; ++p) {
    children[p] = fork();
    ASSERT_GE(children[p], 0);
    if (children[p] != 0) continue;
    close(gate[1]);
    char c;
    while (read(gate[0], &c, 1) > 0) {  // both start when the gate closes
    }
    try {
      auto list = MakeList();
      list->LoadFromDisk();
      list->AddAddendum(u"P" + U(std::to_string(p)));
      list->SaveToDisk();
      TVkAddendumFile* shared = list->AddAddendum(u"Ortak");
      for (int i = 0; i < CWords; ++i) {
        // As the review adds a word: to the addendum, saved at once.
        shared->Add(U("k" + std::to_string(p) + "-" + std::to_string(i)));
        shared->SaveToDisk();
      }
      list->SaveToDisk();
    } catch (...) {
      _exit(1);
    }
    _exit(0);
  }
  close(gate[0]);
  close(gate[1]);
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const std::vector<std::u16string> lines = TVkAddendumFile::DecodeLines(ReadBytes(File("Ortak.txt")));
  std::set<std::u16string> words(lines.begin() + 2, lines.end());
  EXPECT_EQ(lines.size(), 2u + 2 * CWords);
  EXPECT_EQ(words.size(), 2u * CWords);
  auto list = MakeList();
  list->LoadFromDisk();
  std::set<std::u16string> names;
  for (const auto& entry : IndexOf(*list)) names.insert(entry.Name);
  EXPECT_EQ(names, (std::set<std::u16string>{u"P0", u"P1", u"Ortak"}));
}
#endif

#ifndef _WIN32  // file modes, another user, symbolic links
TEST_F(AddendumTest, FilesThatCannotBeReadAreNeverWrittenOver) {
  const std::string index = Utf16Le(u"1Kilitli\r\n1Tip\r\n");
  const std::string words = CHeader + "gizli\r\n";
  WriteBytes(File("addendums.cfg"), index);
  WriteBytes(File("Kilitli.txt"), words);
  fs::permissions(File("addendums.cfg"), fs::perms::none);
  fs::permissions(File("Kilitli.txt"), fs::perms::none);
  auto list = MakeList();
  RunUnprivileged({Scratch.Root(), Dir}, [&] {
    list->LoadFromDisk();
    EXPECT_EQ(list->AddendumCount(), 0);
    list->SaveToDisk();  // former fault: a 0-byte index replaced it
    list->AddAddendum(u"Yeni");
    list->SaveToDisk();  // cannot be merged: left alone
    TVkAddendumFile* locked = list->AddAddendum(u"Kilitli");
    locked->Add(u"kelime");
    EXPECT_THROW(locked->SaveToDisk(), EFCreateError);
    EXPECT_TRUE(locked->IsDirty());
  });
  EXPECT_EQ(ReadBytes(File("addendums.cfg")), index);
  EXPECT_EQ(ReadBytes(File("Kilitli.txt")), words);
  EXPECT_FALSE(fs::exists(File("addendums.cfg.bak")));
}

// An index from a system with an 8-bit encoding, read under a UTF-8 locale:
// the name's bytes cannot be decoded, and are kept, so the entry names its
// file before and after the index is saved again.
TEST_F(AddendumTest, ALegacyEightBitNameStillNamesItsFileAfterASave) {
  Scratch.Set("LC_ALL", std::string("C.UTF-8"));
  const std::string legacy = "T\xFDp";  // "Tıp" in code page 1254
  WriteBytes(File("addendums.cfg"), "1" + legacy + "\r\n0Hukuk\r\n");
  WriteBytes(File(legacy + ".txt"), CHeader + "kelime\r\n");
  auto list = MakeList();
  list->LoadFromDisk();
  ASSERT_EQ(list->AddendumCount(), 2);
  EXPECT_EQ(list->GetAddendum(0)->Entries().back(), u"kelime");
  list->AddAddendum(u"Yeni");
  list->SaveToDisk();
  list->GetAddendum(0)->Add(u"ikinci");
  list->SaveToDisk();
  // Former fault: the name became U+FFFD and named a new, empty file.
  EXPECT_EQ(ReadBytes(File("addendums.cfg")).find("\xFD\xFF"), std::string::npos);
  auto again = MakeList();
  again->LoadFromDisk();
  ASSERT_EQ(again->AddendumCount(), 3);
  EXPECT_EQ(Platform::FileNameFromText(again->GetAddendum(0)->FileName()), File(legacy + ".txt").string());
  EXPECT_EQ(ReadBytes(File(legacy + ".txt")), CHeader + "kelime\r\nikinci\r\n");
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(Dir)) names.insert(entry.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{N(B) + "addendums.cfg", N(B) + "addendums.cfg.bak",
                                                N(B) + "addendums.cfg.lock", N(B) + legacy + ".txt"}));
}

TEST_F(AddendumTest, LinkedFilesStayLinks) {
  const fs::path elsewhere = Scratch.Root() / "synced";
  fs::create_directories(elsewhere);
  WriteBytes(elsewhere / "words.txt", CHeader + "bir\r\n");
  WriteBytes(elsewhere / "index", Utf16Le(u"1Ba\u011Fl\u0131\r\n"));
  fs::create_symlink(elsewhere / "words.txt", File("Ba\xC4\x9Fl\xC4\xB1.txt"));
  // A relative target is resolved from the folder of the link, so it leads from addendums to
  // synced. The other link is absolute; together they cover both kinds.
  fs::create_symlink("../synced/index", File("addendums.cfg"));
  auto list = MakeList();
  list->LoadFromDisk();
  ASSERT_EQ(list->AddendumCount(), 1);
  list->GetAddendum(0)->Add(u"iki");
  list->AddAddendum(u"Yeni");
  list->SaveToDisk();
  // A save that put a new file in place of the path itself would leave a regular file here, and
  // the linked one would keep its old contents. The new contents therefore have to reach the
  // target.
  EXPECT_TRUE(fs::is_symlink(File("Ba\xC4\x9Fl\xC4\xB1.txt")));
  EXPECT_TRUE(fs::is_symlink(File("addendums.cfg")));
  EXPECT_EQ(ReadBytes(elsewhere / "words.txt"), CHeader + "bir\r\niki\r\n");
  EXPECT_EQ(ReadBytes(elsewhere / "index"), Utf16Le(u"1Ba\u011Fl\u0131\r\n1Yeni\r\n"));
}
#endif

// ---- Former bugs ----------------------------------------------------------
// Each case failed once; the note says how.

// The folder of the addendum files was given a '/' after a Windows path, so
// that names came out with mixed separators ("C:\Addendums/...").
TEST_F(AddendumTest, FormerBugsTheFolderGetsTheSystemsDelimiterOnce) {
  const std::u16string dir = U(Dir.string());
#ifdef _WIN32
  const std::u16string d = u"\\";
#else
  const std::u16string d = u"/";
#endif
  struct {
    std::u16string Folder, Expected;
  } cases[] = {
      {dir, dir + d},
      {dir + d, dir + d},
#ifdef _WIN32
      {dir + u"/", dir + u"/"},  // a trailing '/' counts as the delimiter there
#endif
  };
  for (const auto& c : cases) {
    auto list = MakeList();
    list->SetBaseDir(c.Folder);
    TVkAddendumFile* a = list->AddAddendum(u"T\u0131p");
    EXPECT_EQ(a->FileName(), c.Expected + B + u"T\u0131p.txt") << N(c.Folder);
  }
}

}  // namespace
