// THunSpell and the library binding: loading, every failure path with its
// message and state, encodings, conversions, and the real tr_TR dictionary.
#include <gtest/gtest.h>

#include <fstream>

#include "SpellerTestSupport.h"
#include "lang/UHunSpell.h"

using namespace SpellerTest;
using Vesku::Lang::HunspellLibHandle;
using Vesku::Lang::THunSpell;

namespace {

// Gives each test a scratch folder with a dictionary pair and a recorder for the messages shown.
// The library handle, its entry points and the open dictionaries belong to the whole process, not
// to a THunSpell, so the fixture frees them after each test.
class HunSpellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Dictionary files for the fakes: they only have to exist.
    std::filesystem::create_directories(DictDir());
    // Both files must be there before a load: a missing one ends in an error message before the
    // library's initialize is reached.
    std::ofstream(DictDir() / "tr_TR.aff") << "SET UTF-8\n";
    std::ofstream(DictDir() / "tr_TR.dic") << "0\n";
  }
  // Dictionaries outlive the objects that opened them, so without this a later test could be
  // served by one opened here and its initialize counts would be off.
  void TearDown() override { Vesku::Lang::FreeHunspellLibrary(); }

  std::filesystem::path DictDir() const { return Scratch.Root() / "dict"; }
  std::u16string DictDirText() const { return U(DictDir().string()) + u"/"; }

  TestSupport::TScratch Scratch;
  // As a member it is in place before the test body starts and stays until after TearDown.
  TMessageRecorder Recorder;
};

constexpr uint32_t CErrorBox = Platform::MB_OK | Platform::MB_ICONERROR;

// The failed open and the failed load each give a message. After that the object stays in stError,
// and every call returns false or 0 without trying again.
TEST_F(HunSpellTest, MissingLibraryShowsBothMessagesOnceThenAnswersNeutrally) {
  const std::u16string lib = U(Scratch.Path("nowhere/libhunspell.so"));
  THunSpell dict(u"tr_TR", DictDirText(), lib);
  // Constructing loads nothing; the first Check does.
  EXPECT_EQ(dict.Status(), THunSpell::stUnloaded);
  EXPECT_FALSE(dict.Check(u"good"));
  ASSERT_EQ(Recorder.Messages.size(), 2u);
  // rfind with position 0 tests for a prefix. The text after it comes from the system, so the next
  // line only requires that there is some.
  EXPECT_EQ(Recorder.Messages[0].Text.rfind(u"LoadLibrary: ", 0), 0u);
  EXPECT_GT(Recorder.Messages[0].Text.size(), std::u16string(u"LoadLibrary: ").size());
  EXPECT_EQ(Recorder.Messages[1].Text, u"Cannot load library: " + lib);
  for (const TMessage& m : Recorder.Messages) {
    EXPECT_EQ(m.Caption, u"Vesku Norvix SpellChecker");
    EXPECT_EQ(m.Flags, CErrorBox);
  }
  EXPECT_EQ(dict.Status(), THunSpell::stError);

  // Filled beforehand to show that a failing GetSuggestions still empties the caller's array.
  THunSpell::TStringArray suggestions = {u"stale"};
  EXPECT_EQ(dict.GetSuggestions(u"good", suggestions), 0);
  EXPECT_TRUE(suggestions.empty());
  EXPECT_FALSE(dict.Check(u8"good"));
  EXPECT_FALSE(dict.Load());
  EXPECT_EQ(Recorder.Messages.size(), 2u);
}

// The file opens but lacks one required entry point, so only the second of the two load messages
// appears. The handle and the entry points that were found stay set, while the object itself is in
// stError.
TEST_F(HunSpellTest, LibraryWithoutAddIsRejectedAndStaysLoaded) {
  THunSpell dict(u"tr_TR", DictDirText(), Fixture("noadd"));
  EXPECT_FALSE(dict.Check(u"good"));
  ASSERT_EQ(Recorder.Messages.size(), 1u);
  EXPECT_EQ(Recorder.Messages[0].Text, u"Cannot load library: " + Fixture("noadd"));
  EXPECT_EQ(dict.Status(), THunSpell::stError);
  EXPECT_NE(HunspellLibHandle, nullptr);
  EXPECT_NE(Vesku::Lang::HunspellEntryPoints.hunspell_suggest_free, nullptr);
  EXPECT_EQ(Vesku::Lang::HunspellEntryPoints.hunspell_add, nullptr);
  TFake fake(Fixture("noadd"));
  // The rejection comes before any dictionary is opened.
  EXPECT_EQ(fake.Counter("initialize"), 0);
}

// The .dic is looked for before the .aff, so with both missing only the .dic is named. Initialize
// is tried once both exist.
TEST_F(HunSpellTest, DictionaryFileFailuresTable) {
  struct TCase {
    const char* Name;
    bool WithAff, WithDic;
    const char* Variant;
    const char* Message;  // "" for none; "dic"/"aff" name the expected file
  } cases[] = {
      {"both missing: the .dic is named", false, false, "iso8859_9", "dic"},
      {"only .dic missing", true, false, "iso8859_9", "dic"},
      {"only .aff missing", false, true, "iso8859_9", "aff"},
      {"initialize returns null", true, true, "nullhandle", "init"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A folder for each case, so the files of an earlier case can't satisfy a later one.
    const auto dir = Scratch.Root() / c.Name;
    std::filesystem::create_directories(dir);
    if (c.WithAff) std::ofstream(dir / "tr_TR.aff") << "x";
    if (c.WithDic) std::ofstream(dir / "tr_TR.dic") << "x";
    Recorder.Messages.clear();
    THunSpell dict(u"tr_TR", U(dir.string()), Fixture(c.Variant));
    EXPECT_FALSE(dict.Check(u"good"));
    // The repeated Check and the GetSuggestions below must add no second message; the count of 1
    // further down depends on it.
    EXPECT_FALSE(dict.Check(u"good"));
    THunSpell::TStringArray s;
    EXPECT_EQ(dict.GetSuggestions(u"x", s), 0);
    EXPECT_EQ(dict.Status(), THunSpell::stError);
    ASSERT_EQ(Recorder.Messages.size(), 1u);
    const std::string which = c.Message;
    if (which == "init") {
      // Named after the library file this object loads, not another platform's.
      EXPECT_EQ(Recorder.Messages[0].Text, u"Cannot Initialize " + dict.LibraryFileName());
      EXPECT_EQ(N(dict.LibraryFileName()), std::filesystem::path(N(Fixture(c.Variant))).filename().string());
    } else {
      // The folder was passed without a trailing slash; the object adds it when it builds the file
      // name.
      EXPECT_EQ(Recorder.Messages[0].Text, u"File does not exist: " + U(dir.string()) + u"/tr_TR." + U(which));
    }
    EXPECT_EQ(Recorder.Messages[0].Flags, CErrorBox);
    Vesku::Lang::FreeHunspellLibrary();
  }
}

// The plug-in's own library ("." : beside the plug-in) is this platform's file.
TEST_F(HunSpellTest, TheLibraryFileIsThisPlatformsOwn) {
  THunSpell dict(u"tr_TR", DictDirText(), u".");
  EXPECT_EQ(dict.LibraryFileName(), Vesku::Lang::CHunspellLibraryName);
#ifdef _WIN32
  EXPECT_EQ(dict.LibraryFileName(), u"libhunspell.dll");
#else
  EXPECT_EQ(dict.LibraryFileName(), u"libhunspell.so");
#endif
  THunSpell empty(u"tr_TR", DictDirText(), u"");
  EXPECT_EQ(empty.LibraryFileName(), Vesku::Lang::CHunspellLibraryName) << "found through the search order";
}

// Without a language no file names are built: both stay empty rather than becoming a bare ".dic"
// and ".aff", and so there is no file to name in a message.
TEST_F(HunSpellTest, EmptyLanguageIsAnErrorWithoutMessage) {
  THunSpell dict(u"", DictDirText(), Fixture("iso8859_9"));
  EXPECT_FALSE(dict.Check(u"good"));
  EXPECT_EQ(dict.Status(), THunSpell::stError);
  EXPECT_TRUE(Recorder.Messages.empty());
  EXPECT_EQ(dict.ActualDicFileName(), u"");
  EXPECT_EQ(dict.ActualAffFileName(), u"");
}

// Letter case doesn't matter and the hyphen after ISO may be left out, but otherwise the name must
// match exactly: a trailing space or a missing hyphen in KOI8-R gives 0, meaning unknown. The ISO
// pages are 28590 plus the part number, so part 13 gives 28603, yet parts 10 and 14 have no page
// here and give 0.
TEST_F(HunSpellTest, EncodingNamesToCodePages) {
  struct {
    const char* Name;
    uint32_t CodePage;
  } cases[] = {
      {"UTF-8", 65001},       {"utf8", 65001},        {"ISO8859-9", 28599}, {"iso-8859-9", 28599},
      {"ISO8859-1", 28591},   {"ISO-8859-13", 28603}, {"ISO8859-15", 28605}, {"UTF-7", 65000},
      {"KOI8-R", 20866},      {"koi8-u", 21866},      {"KOI8R", 0},          {"ISO-8859-10", 0},
      {"ISO8859-14", 0},      {"", 0},                {"UTF-8 ", 0},         {"microsoft-cp1254", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(THunSpell::CodePageOfEncoding(c.Name), c.CodePage) << c.Name;
}

// The code page found from the dictionary's encoding name is used in both directions: for words
// going to the library and for suggestions coming back.
TEST_F(HunSpellTest, LowerCaseLatin5DictionaryGetsItsCodePageBothWays) {
  THunSpell dict(u"tr_TR", DictDirText(), Fixture("iso8859_9"));
  ASSERT_TRUE(dict.Load());
  EXPECT_EQ(dict.Status(), THunSpell::stLoaded);
  EXPECT_EQ(dict.Encoding(), "iso8859-9");
  EXPECT_EQ(dict.CodePage(), 28599u);
  TFake fake(Fixture("iso8859_9"));
  // Paths: the .aff first, the .dic second, as full paths.
  EXPECT_EQ(fake.Text("aff"), DictDir().string() + "/tr_TR.aff");
  EXPECT_EQ(fake.Text("dic"), DictDir().string() + "/tr_TR.dic");

  EXPECT_FALSE(dict.Check(u"a\u011Fb"));  // U+011F is 0xF0 in ISO-8859-9
  // The literal is split because b is a hex digit and would otherwise be read as part of the \xF0
  // escape.
  EXPECT_EQ(fake.Text("spell"), "a\xF0" "b");
  EXPECT_TRUE(dict.Check(u"good"));       // only the lowest byte of 0x101 counts
  EXPECT_FALSE(dict.Check(u8"bad"));      // 0x100: lowest byte zero

  THunSpell::TStringArray s;
  ASSERT_EQ(dict.GetSuggestions(u"a\u011Fb", s), 2);
  EXPECT_EQ(fake.Text("suggest"), "a\xF0" "b");
  EXPECT_EQ(s, (THunSpell::TStringArray{u"a\u011Fb", u"x"}));  // 0xF0 is U+011F here, not U+00F0
  // The list belongs to the library, so each GetSuggestions must hand it back exactly once, with
  // the count it was given.
  EXPECT_EQ(fake.Counter("suggest_free"), 1);
  EXPECT_EQ(fake.Counter("last_free_count"), 2);

  // The array still holds the two earlier suggestions, so this also shows that an empty result
  // clears it.
  EXPECT_EQ(dict.GetSuggestions(u"none", s), 0);
  EXPECT_TRUE(s.empty());
  EXPECT_EQ(fake.Counter("suggest_free"), 2);  // released with a count of 0 too
  EXPECT_EQ(fake.Counter("last_free_count"), 0);
  EXPECT_TRUE(Recorder.Messages.empty());
}

// A code page of 0 means the encoding isn't known, and the ANSI code page of the current locale
// takes its place. For U+00E9 that is the single byte E9 under "C" (1252) and the two bytes C3 A9
// under a UTF-8 locale.
TEST_F(HunSpellTest, UnknownEncodingFallsBackToTheAnsiCodePage) {
  struct {
    const char* Locale;
    std::string Expected;  // bytes "é" reaches the library in
  } cases[] = {{"C", "\xE9"}, {"tr_TR.UTF-8", "\xC3\xA9"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Locale);
    Scratch.Set("LC_ALL", std::string(c.Locale));
    THunSpell dict(u"tr_TR", DictDirText(), Fixture("iso8859_10"));
    ASSERT_TRUE(dict.Load());
    EXPECT_EQ(dict.Encoding(), "ISO-8859-10");
    EXPECT_EQ(dict.CodePage(), 0u);
    TFake fake(Fixture("iso8859_10"));
    dict.Check(u"\u00E9");
    EXPECT_EQ(fake.Text("spell"), c.Expected);
    THunSpell::TStringArray s;
    dict.GetSuggestions(u"x", s);
    // The expected text below is computed rather than written out, because the bytes F0 62 decode
    // differently in the two locales.
    ASSERT_EQ(s.size(), 2u);
    // The suggestion bytes are decoded from the ANSI code page as well.
    EXPECT_EQ(s[0], Platform::DecodeCodePage(Platform::AnsiCodePage(), "a\xF0" "b"));
    // The next round then loads the library and opens the dictionary afresh under its own locale.
    Vesku::Lang::FreeHunspellLibrary();
  }
}

// Check has three forms, told apart by argument type: UTF-16, UTF-8 (char8_t) and ANSI bytes
// (string_view). The typographic quote becomes an apostrophe in the first alone; GetSuggestions
// leaves it as it is even for UTF-16.
TEST_F(HunSpellTest, OnlyTheUtf16CheckReplacesTheRightSingleQuote) {
  Scratch.Set("LC_ALL", std::string("tr_TR.UTF-8"));
  THunSpell dict(u"tr_TR", DictDirText(), Fixture("utf8"));
  TFake fake(Fixture("utf8"));
  EXPECT_TRUE(dict.Check(u"\u2019"));  // reaches the library as "'", which it accepts
  EXPECT_EQ(fake.Text("spell"), "'");
  EXPECT_FALSE(dict.Check(u8"\u2019"));
  EXPECT_EQ(fake.Text("spell"), "\xE2\x80\x99");
  EXPECT_FALSE(dict.Check(std::string_view("\xE2\x80\x99")));  // ANSI = UTF-8 under this locale
  EXPECT_EQ(fake.Text("spell"), "\xE2\x80\x99");
  THunSpell::TStringArray s;
  dict.GetSuggestions(u"l\u2019a", s);
  EXPECT_EQ(fake.Text("suggest"), "l\xE2\x80\x99" "a");
  dict.GetSuggestions(std::string_view("l\xE2\x80\x99" "a"), s);  // ANSI bytes pass on unchanged
  EXPECT_EQ(fake.Text("suggest"), "l\xE2\x80\x99" "a");
}

// The word is converted twice: byte E9 is U+00E9 in code page 1252, which a UTF-8 dictionary
// receives as C3 A9.
TEST_F(HunSpellTest, AnsiCheckConvertsFromTheAnsiCodePage) {
  Scratch.Set("LC_ALL", std::string("C"));  // ANSI = 1252
  THunSpell dict(u"tr_TR", DictDirText(), Fixture("utf8"));
  TFake fake(Fixture("utf8"));
  dict.Check(std::string_view("\xE9"));
  EXPECT_EQ(fake.Text("spell"), "\xC3\xA9");
}

// Follows one object through its states, using the fake's initialize and uninitialize counters to
// tell a real reopening from a reused dictionary.
TEST_F(HunSpellTest, PropertyWritesAndStateTransitions) {
  THunSpell dict(u"tr_TR", DictDirText(), Fixture("utf8"));
  TFake fake(Fixture("utf8"));
  ASSERT_TRUE(dict.Load());
  EXPECT_EQ(fake.Counter("initialize"), 1);

  dict.SetLang(u"tr_TR");  // same value: nothing happens
  dict.SetDictPath(DictDirText());
  EXPECT_TRUE(dict.Check(u"good"));
  EXPECT_EQ(fake.Counter("initialize"), 1);
  EXPECT_EQ(fake.Counter("uninitialize"), 0);

  // The second language needs files of its own, or the next Check would end in stError.
  std::filesystem::copy_file(DictDir() / "tr_TR.aff", DictDir() / "xx.aff");
  std::filesystem::copy_file(DictDir() / "tr_TR.dic", DictDir() / "xx.dic");
  dict.SetLang(u"xx");  // lets go of tr_TR; the next Check opens the new one
  // The status still says loaded because the library is; only the dictionary has been let go.
  EXPECT_EQ(dict.Status(), THunSpell::stLoaded);
  EXPECT_TRUE(dict.Check(u"good"));
  EXPECT_EQ(fake.Counter("initialize"), 2);
  EXPECT_EQ(fake.Counter("uninitialize"), 1) << "the unused tr_TR closes when xx opens";
  EXPECT_EQ(fake.Text("dic"), DictDir().string() + "/xx.dic");
  EXPECT_EQ(Vesku::Lang::OpenDictionaryCount(), 1u);

  // With false the library and the status stay as they are; with true the library is freed, and
  // every open dictionary with it.
  dict.Unload(false);
  EXPECT_EQ(dict.Status(), THunSpell::stLoaded);
  EXPECT_NE(HunspellLibHandle, nullptr);
  dict.Unload(true);
  EXPECT_EQ(fake.Counter("uninitialize"), 2) << "freeing the library closes every dictionary";
  EXPECT_EQ(Vesku::Lang::OpenDictionaryCount(), 0u);
  EXPECT_EQ(dict.Status(), THunSpell::stUnloaded);
  EXPECT_EQ(HunspellLibHandle, nullptr);
  EXPECT_EQ(Vesku::Lang::HunspellEntryPoints.hunspell_spell, nullptr);
  EXPECT_TRUE(dict.Check(u"good"));  // loads the library again
  EXPECT_EQ(dict.Status(), THunSpell::stLoaded);
}

// Changing the language and back doesn't lead to another load attempt, so the message count stays
// at 2. A new library path puts the object back to stUnloaded, and the next Check tries again.
TEST_F(HunSpellTest, ErrorEndsOnlyWithANewLibraryPath) {
  THunSpell dict(u"tr_TR", DictDirText(), U(Scratch.Path("missing.so")));
  EXPECT_FALSE(dict.Check(u"good"));
  EXPECT_EQ(dict.Status(), THunSpell::stError);
  dict.SetLang(u"other");  // does not end the error
  dict.SetLang(u"tr_TR");
  EXPECT_FALSE(dict.Check(u"good"));
  EXPECT_EQ(Recorder.Messages.size(), 2u);
  dict.SetLibPath(Fixture("utf8"));
  EXPECT_EQ(dict.Status(), THunSpell::stUnloaded);
  EXPECT_TRUE(dict.Check(u"good"));
  EXPECT_EQ(dict.Status(), THunSpell::stLoaded);
  EXPECT_EQ(Recorder.Messages.size(), 2u);
}

// A check run makes a new THunSpell each time: the dictionary opened by one
// serves the next while its files are unchanged, and goes with the library.
TEST_F(HunSpellTest, DictionaryOutlivesItsObjectWhileItsFilesAreUnchanged) {
  TFake fake(Fixture("utf8"));
  {
    THunSpell dict(u"tr_TR", DictDirText(), Fixture("utf8"));
    ASSERT_TRUE(dict.Load());
  }
  // The object is gone, but its dictionary and the library stay open for the next one.
  EXPECT_EQ(fake.Counter("uninitialize"), 0);
  EXPECT_NE(HunspellLibHandle, nullptr);
  {
    THunSpell next(u"tr_TR", DictDirText(), Fixture("utf8"));
    EXPECT_TRUE(next.Check(u"good"));
    EXPECT_EQ(next.Encoding(), "UTF-8");
    EXPECT_EQ(next.CodePage(), 65001u);
    THunSpell beside(u"tr_TR", DictDirText(), Fixture("utf8"));  // two at once share it too
    EXPECT_TRUE(beside.Check(u"good"));
    EXPECT_EQ(fake.Counter("initialize"), 1);
  }
  struct TCase {
    const char* Name;
    std::filesystem::path File;
    const char* Append;
  } changes[] = {
      {"the .dic grew", DictDir() / "tr_TR.dic", "good\n"},
      {"the .aff grew", DictDir() / "tr_TR.aff", "# more\n"},
  };
  // The number of initialize calls expected so far; the first object made one, and each file
  // change below must add exactly one.
  int opened = 1;
  for (const TCase& c : changes) {
    SCOPED_TRACE(c.Name);
    // Must load before the file is changed: it takes the dictionary opened last, without a new
    // initialize, and keeps it in use.
    THunSpell holder(u"tr_TR", DictDirText(), Fixture("utf8"));
    ASSERT_TRUE(holder.Load());  // the old dictionary, in use while the files change
    // The temporary stream closes at the end of this statement, so the file has its new size
    // before the next object looks at it.
    std::ofstream(c.File, std::ios::app) << c.Append;
    THunSpell fresh(u"tr_TR", DictDirText(), Fixture("utf8"));
    EXPECT_TRUE(fresh.Check(u"good"));
    EXPECT_EQ(fake.Counter("initialize"), ++opened);
    // After the first change 2 are opened and 0 closed, since the holder still uses the first.
    // After the second change 3 are opened and 1 closed: the first has no user left, while the
    // second is held.
    EXPECT_EQ(fake.Counter("uninitialize"), opened - 2) << "the old one stays while it is in use";
    EXPECT_TRUE(holder.Check(u"good"));
  }
  {
    THunSpell again(u"tr_TR", DictDirText(), Fixture("utf8"));
    EXPECT_TRUE(again.Check(u"good"));
    EXPECT_EQ(fake.Counter("initialize"), opened) << "unchanged since the last opening";
  }
  Vesku::Lang::FreeHunspellLibrary();
  // Includes the dictionaries that were still open only for reuse.
  EXPECT_EQ(fake.Counter("uninitialize"), fake.Counter("initialize")) << "every dictionary is closed with the library";
  EXPECT_EQ(Vesku::Lang::OpenDictionaryCount(), 0u);
}

// An object whose dictionary went with the library (another object freed it)
// loads both again on its next use instead of calling into a freed library.
TEST_F(HunSpellTest, DictionaryClosedWithTheLibraryOpensAgain) {
  THunSpell first(u"tr_TR", DictDirText(), Fixture("utf8"));
  THunSpell second(u"tr_TR", DictDirText(), Fixture("utf8"));
  ASSERT_TRUE(first.Check(u"good"));
  ASSERT_TRUE(second.Check(u"good"));
  // Frees the library that the second object also uses; that object isn't told and must notice on
  // its next Check.
  first.Unload(true);
  EXPECT_EQ(HunspellLibHandle, nullptr);
  EXPECT_TRUE(second.Check(u"good"));
  EXPECT_NE(HunspellLibHandle, nullptr);
  EXPECT_TRUE(Recorder.Messages.empty());
}

// Paths are worked out without loading anything, so the library "x.so" needn't exist. An empty
// folder means the plug-in's, a relative one starts at the current directory, ".." is resolved,
// and the result ends in exactly one slash.
TEST_F(HunSpellTest, DictionaryPaths) {
  const std::string cwd = std::filesystem::current_path().string();
  Vesku::Lang::SetPluginModuleFolder(U(Scratch.Path("plug")));
  struct {
    std::u16string DictPath;
    std::string Expected;
  } cases[] = {
      {u"", Scratch.Path("plug") + "/"},
      {U(DictDir().string()), DictDir().string() + "/"},
      {U(DictDir().string()) + u"/", DictDir().string() + "/"},
      {u"rel/dir", cwd + "/rel/dir/"},
      {U(Scratch.Path("a/../dict")), DictDir().string() + "/"},
  };
  for (const auto& c : cases) {
    THunSpell dict(u"tr_TR", c.DictPath, u"x.so");
    EXPECT_EQ(N(dict.ActualDictPath()), c.Expected) << N(c.DictPath);
    EXPECT_EQ(N(dict.ActualDicFileName()), c.Expected + "tr_TR.dic");
    EXPECT_EQ(N(dict.ActualAffFileName()), c.Expected + "tr_TR.aff");
  }
  // "." names the library in the plug-in's folder, whatever the dictionary folder.
  THunSpell dict(u"tr_TR", U(DictDir().string()), u".");
  EXPECT_EQ(N(dict.LibPath()), Scratch.Path("plug") + "/libhunspell.so");
  // The folder set above holds for the whole process; the empty text takes it back, for the check
  // below and for later tests.
  Vesku::Lang::SetPluginModuleFolder(u"");
  // Without the seam the plug-in's folder is the folder of the module holding
  // this code: here the test program's.
  THunSpell own(u"tr_TR", u"", u".");
  // Both sides go through canonical, so a symbolic link on the way to the test program makes no
  // difference.
  const std::string self = std::filesystem::canonical("/proc/self/exe").parent_path().string() + "/";
  EXPECT_EQ(std::filesystem::canonical(N(own.ActualDictPath())).string() + "/", self);
}

// Runs the real library and word list instead of a fake: the empty dictionary path and "." both
// lead to the plug-in folder set up here.
TEST_F(HunSpellTest, RealTurkishDictionaryFromThePluginFolder) {
  TPluginFolder plugin(Scratch);
  THunSpell dict(u"tr_TR", u"", u".");
  EXPECT_EQ(N(dict.LibPath()), plugin.Path("libhunspell.so"));
  EXPECT_TRUE(dict.Check(u"kitap"));
  EXPECT_EQ(dict.Encoding(), "UTF-8");
  EXPECT_EQ(dict.CodePage(), 65001u);
  EXPECT_TRUE(dict.Check(u"\u00E7i\u00E7ek"));              // çiçek
  EXPECT_TRUE(dict.Check(u8"g\u00FCzel"));                    // güzel
  EXPECT_FALSE(dict.Check(u"kitpaq"));
  EXPECT_TRUE(dict.Check(u"Ankara"));
  THunSpell::TStringArray s;
  EXPECT_GT(dict.GetSuggestions(u"kitp", s), 0);
  // The second call fills the same array again; its result must equal the size, so old entries are
  // replaced and not added to.
  EXPECT_EQ(static_cast<size_t>(dict.GetSuggestions(u"kitp", s)), s.size());
  // Only the presence of the right word is required, since the order and number of suggestions
  // depend on the library and the word list.
  EXPECT_NE(std::find(s.begin(), s.end(), u"kitap"), s.end());
  EXPECT_TRUE(Recorder.Messages.empty());
}

}  // namespace
