// The Turkish rules of the segmentation layer: Turkish case mapping, the
// pronunciation of stems and the apostrophe-suffix grammar, the recognizers
// of placeholders, paths, addresses and accelerators, and what the tokenizer
// makes of them with opTurkishRules. Each table puts real mistakes (wrong
// harmony, wrong assimilation, a derivational suffix, text that only looks
// like code) beside the accepted forms.
#include <gtest/gtest.h>

#include "lang/UTurkish.h"
#include "segment_support.h"

using namespace Vesku::Lang;
using namespace SegmentTest;

namespace {

TEST(TurkishCase, DottedAndDotlessI) {
  struct {
    std::u16string Text, Lower, Upper, Capitalized;
  } cases[] = {
      {u"KITAP", u"kıtap", u"KITAP", u"Kıtap"},
      {u"KİTAP", u"kitap", u"KİTAP", u"Kitap"},
      {u"IŞIK", u"ışık", u"IŞIK", u"Işık"},
      {u"İZMİR", u"izmir", u"İZMİR", u"İzmir"},
      {u"izmir", u"izmir", u"İZMİR", u"İzmir"},
      {u"ılık", u"ılık", u"ILIK", u"Ilık"},
      {u"Çağrı", u"çağrı", u"ÇAĞRI", u"Çağrı"},
      {u"", u"", u"", u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TurkishLowerCase(c.Text), c.Lower) << Utf8(c.Text);
    EXPECT_EQ(TurkishUpperCase(c.Text), c.Upper) << Utf8(c.Text);
    EXPECT_EQ(TurkishCapitalized(c.Text), c.Capitalized) << Utf8(c.Text);
  }
}

enum TStem { sWord, sNumber, sAcronym, sAny };

TTurkishReadings ReadingsOf(TStem aKind, std::u16string_view aStem) {
  switch (aKind) {
    case sWord: return ReadingsOfWord(aStem);
    case sNumber: return ReadingsOfNumber(aStem);
    case sAcronym: return ReadingsOfAcronym(aStem);
    case sAny: break;
  }
  return AnyReading();
}

TEST(TurkishSuffixes, HarmonyAndAssimilationFollowThePronunciation) {
  struct {
    TStem Kind;
    std::u16string Stem, Suffix;
    bool Valid;
  } cases[] = {
      // Words by their last vowel and sound.
      {sWord, u"Ankara", u"nın", true},
      {sWord, u"Ankara", u"nin", false},  // front vowel after a
      {sWord, u"Ankara", u"da", true},
      {sWord, u"Ankara", u"de", false},
      {sWord, u"Ankara", u"ta", false},   // t only after a voiceless sound
      {sWord, u"Ankara", u"ya", true},
      {sWord, u"Ankara", u"a", false},    // the buffer y after a vowel
      {sWord, u"Ankara", u"dan", true},
      {sWord, u"Ankara", u"daki", true},
      {sWord, u"Ankara", u"dakiler", true},
      {sWord, u"Ankara", u"dakini", true},
      {sWord, u"Ankara", u"sı", true},
      {sWord, u"Ankara", u"sında", true},
      {sWord, u"Ankara", u"sını", true},
      {sWord, u"Ankara", u"yla", true},
      {sWord, u"Ankara", u"dır", true},
      {sWord, u"Ankara", u"daydı", true},
      {sWord, u"Ankara", u"ymış", true},
      {sWord, u"Ankara", u"ysa", true},
      {sWord, u"Ankara", u"lı", false},   // derivational: written without apostrophe
      {sWord, u"Ankara", u"NIN", true},   // letter case of the suffix does not matter
      {sWord, u"Ahmet", u"in", true},
      {sWord, u"Ahmet", u"ın", false},
      {sWord, u"Ahmet", u"e", true},
      {sWord, u"Ahmet", u"ye", false},
      {sWord, u"Ahmet", u"te", true},
      {sWord, u"Ahmet", u"de", false},
      {sWord, u"Ahmet", u"ten", true},
      {sWord, u"Ahmet", u"le", true},
      {sWord, u"Ahmet", u"ler", true},
      {sWord, u"Ahmet", u"lerin", true},
      {sWord, u"İstanbul", u"da", true},
      {sWord, u"İstanbul", u"un", true},
      {sWord, u"İstanbul", u"e", false},
      {sWord, u"İstanbul", u"ü", false},
      {sWord, u"Kemal", u"i", true},      // -l after a back vowel: front reading too
      {sWord, u"Kemal", u"ı", false},     // a name of the front table in -l: Kemal'i only
      {sWord, u"Türkiye", u"nin", true},
      {sWord, u"Türkiye", u"nın", false},
      {sWord, u"Ürgüp", u"te", true},
      {sWord, u"Ürgüp", u"de", false},
      {sWord, u"Ürgüp", u"ün", true},
      // Numbers by their Turkish names.
      {sNumber, u"3", u"te", true},      // üç
      {sNumber, u"3", u"de", false},
      {sNumber, u"3", u"ün", true},
      {sNumber, u"3", u"e", true},
      {sNumber, u"5", u"te", true},      // beş
      {sNumber, u"5", u"de", false},
      {sNumber, u"2023", u"te", true},   // ... üç
      {sNumber, u"2023", u"da", false},
      {sNumber, u"10", u"da", true},     // on
      {sNumber, u"10", u"ta", false},
      {sNumber, u"10", u"un", true},
      {sNumber, u"6", u"da", true},      // altı
      {sNumber, u"6", u"ya", true},
      {sNumber, u"0", u"dan", true},     // sıfır
      {sNumber, u"40", u"ta", true},     // kırk
      {sNumber, u"100", u"de", true},    // yüz
      {sNumber, u"100", u"te", false},
      {sNumber, u"100", u"ün", true},
      {sNumber, u"1000", u"de", true},   // bin
      {sNumber, u"1000", u"in", true},
      {sNumber, u"3000000", u"dan", true},  // milyon
      {sNumber, u"1.250", u"de", true},  // bin iki yüz elli
      {sNumber, u"3,5", u"te", true},    // üç virgül beş
      {sNumber, u"3,5", u"de", false},
      {sNumber, u"3.", u"te", true},     // a number with its full stop
      {sNumber, u"0x1F", u"te", true},   // not read: any harmony
      // Acronyms by their letters' names or read as a word.
      {sAcronym, u"ABD", u"de", true},   // a-be-de
      {sAcronym, u"ABD", u"da", false},
      {sAcronym, u"ABD", u"nin", true},
      {sAcronym, u"PDF", u"ye", true},
      {sAcronym, u"PDF", u"yi", true},
      {sAcronym, u"PDF", u"ya", false},
      {sAcronym, u"NATO", u"nun", true},  // as a word
      {sAcronym, u"NATO", u"nin", false},
      {sAcronym, u"TÜBİTAK", u"ın", true},  // as a word
      {sAcronym, u"HTML", u"de", true},     // le
      {sAcronym, u"HTML", u"da", false},
      {sAcronym, u"TBMM", u"nin", true},
      {sAcronym, u"MB", u"tan", true},    // megabayt
      {sAcronym, u"MB", u"den", true},    // me-be
      {sAcronym, u"MB", u"dan", false},
      // After a placeholder or a tag any harmony, but still a suffix chain.
      {sAny, u"", u"yi", true},
      {sAny, u"", u"nın", true},
      {sAny, u"", u"te", true},
      {sAny, u"", u"lı", false},
      {sAny, u"", u"xyz", false},
      {sAny, u"", u"", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsTurkishSuffixChain(c.Suffix, ReadingsOf(c.Kind, c.Stem)), c.Valid)
        << Utf8(c.Stem) << "'" << Utf8(c.Suffix);
}

enum TStemMore { mWord, mNumber, mAcronym, mUnit, mName };

TTurkishReadings MoreReadingsOf(TStemMore aKind, std::u16string_view aStem) {
  switch (aKind) {
    case mWord: return ReadingsOfWord(aStem);
    case mNumber: return ReadingsOfNumber(aStem);
    case mAcronym: return ReadingsOfAcronym(aStem);
    case mUnit: return ReadingsOfUnit(aStem);
    case mName: break;
  }
  TTurkishReadings readings = ReadingsOfWord(aStem);
  readings.Plural = false;  // as the speller reads a name of the dictionary
  return readings;
}

TEST(TurkishSuffixes, DerivationOrdinalsTimesUnitsAndWordsInL) {
  struct {
    TStemMore Kind;
    std::u16string Stem, Suffix;
    bool Valid;
  } cases[] = {
      // Ordinals: -ncI after a vowel, -IncI after a consonant; distributives.
      {mNumber, u"1", u"inci", true},    // bir
      {mNumber, u"1", u"nci", false},
      {mNumber, u"2", u"nci", true},     // iki
      {mNumber, u"2", u"inci", false},
      {mNumber, u"3", u"üncü", true},    // üç
      {mNumber, u"3", u"ncü", false},
      {mNumber, u"6", u"ncı", true},     // altı
      {mNumber, u"6", u"ıncı", false},
      {mNumber, u"9", u"uncu", true},    // dokuz
      {mNumber, u"20", u"nci", true},    // yirmi
      {mNumber, u"100", u"üncü", true},  // yüz
      {mNumber, u"2", u"ncisi", true},   // the ordinal is a stem of its own
      {mNumber, u"10", u"ar", true},
      {mNumber, u"6", u"şar", true},
      {mNumber, u"6", u"ar", false},
      // Derivational suffixes after numbers, abbreviations and units only.
      {mNumber, u"1990", u"lı", true},   // doksan
      {mNumber, u"1990", u"li", false},
      {mNumber, u"1990", u"lılar", true},
      {mNumber, u"16", u"lık", true},    // on altı
      {mNumber, u"16", u"lik", false},
      {mNumber, u"20", u"lik", true},
      {mAcronym, u"ABD", u"li", true},
      {mAcronym, u"ABD", u"lı", false},
      {mAcronym, u"ABD", u"liler", true},
      {mAcronym, u"KDV", u"siz", true},  // ve
      {mAcronym, u"KDV", u"sız", false},
      {mWord, u"İstanbul", u"lu", false},  // İstanbullu, without the apostrophe
      {mWord, u"Ankara", u"lık", false},
      {mWord, u"Ankara", u"ncı", false},   // no ordinal after a word
      // Clock times by the hour on the hour, else by the minutes; groups of
      // thousands after a dot.
      {mNumber, u"11.00", u"de", true},  // on bir
      {mNumber, u"11.00", u"da", false},
      {mNumber, u"09.30", u"da", true},  // otuz
      {mNumber, u"09.30", u"de", false},
      {mNumber, u"1.000", u"de", true},  // bin
      {mNumber, u"1.000", u"da", false},
      {mNumber, u"3.000.000", u"dan", true},  // milyon
      {mNumber, u"2.500.000", u"den", true},   // ... beş yüz bin
      {mNumber, u"2.0", u"da", true},    // a version: iki nokta sıfır
      // The letters' names: K is ke, S also es (DNS'e), L le, P pe.
      {mAcronym, u"TDK", u"ye", true},
      {mAcronym, u"TDK", u"ya", false},
      {mAcronym, u"TDK", u"nin", true},
      {mAcronym, u"URL", u"ye", true},
      {mAcronym, u"URL", u"ya", false},
      {mAcronym, u"DNS", u"e", true},
      {mAcronym, u"DNS", u"a", false},
      {mAcronym, u"HTTP", u"ye", true},
      {mAcronym, u"HTTP", u"ya", false},
      {mAcronym, u"NATO", u"ya", true},  // read as a word
      {mAcronym, u"NATO", u"ye", false},
      {mAcronym, u"SEMBOL", u"e", true},  // as the word sembol
      {mAcronym, u"SEMBOL", u"a", false},
      // Units by their spoken names; no unit, no reading.
      {mUnit, u"kg", u"dan", true},   // kilogram
      {mUnit, u"kg", u"den", false},
      {mUnit, u"km", u"de", true},    // kilometre
      {mUnit, u"km", u"da", false},
      {mUnit, u"cm", u"yi", true},    // santimetre
      {mUnit, u"cm", u"yı", false},
      {mUnit, u"Hz", u"de", true},    // hertz
      {mUnit, u"Hz", u"da", false},
      {mUnit, u"g", u"lık", true},    // gram
      {mUnit, u"g", u"ye", true},     // or the letter ge
      {mUnit, u"g", u"e", false},
      {mUnit, u"mg", u"ı", true},     // miligram
      {mUnit, u"dosya", u"yı", false},
      // Words in -l: front suffixes for the words of the table, back ones
      // for every other.
      {mWord, u"sembol", u"e", true},
      {mWord, u"sembol", u"a", false},
      {mWord, u"kontrol", u"ü", true},
      {mWord, u"kontrol", u"u", false},
      {mWord, u"alkol", u"den", true},
      {mWord, u"gol", u"ü", true},
      {mWord, u"rol", u"ü", true},
      {mWord, u"hâl", u"i", true},
      {mWord, u"hal", u"ı", false},
      {mWord, u"kabul", u"ü", true},
      {mWord, u"Kartal", u"a", true},
      {mWord, u"Kartal", u"e", false},
      {mWord, u"Erol", u"u", true},
      {mWord, u"Erol", u"ü", false},
      {mWord, u"Bursaspor", u"u", true},
      // The plural after a name is written without the apostrophe.
      {mName, u"Ayşe", u"ler", false},
      {mName, u"Ayşe", u"lerin", false},
      {mName, u"Ayşe", u"nin", true},
      {mAcronym, u"PDF", u"ler", true},
      {mNumber, u"1990", u"lar", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsTurkishSuffixChain(c.Suffix, MoreReadingsOf(c.Kind, c.Stem)), c.Valid)
        << Utf8(c.Stem) << "'" << Utf8(c.Suffix);
  EXPECT_EQ(ReadingsOfUnit(u"KG").Count, 0);  // units are matched as written
  EXPECT_TRUE(TakesFrontSuffixesAfterL(u"KONTROL"));
  EXPECT_FALSE(TakesFrontSuffixesAfterL(u"kartal"));
}

// The length each recognizer takes at the start of the text (0: nothing).
template <class TMatch>
int32_t Taken(TMatch aMatch, const std::u16string& aText) {
  return static_cast<int32_t>(aMatch(aText.c_str()) - aText.c_str());
}

TEST(TurkishRecognizers, Placeholders) {
  struct {
    std::u16string Text;
    int32_t Length;
  } cases[] = {
      {u"%s", 2},          {u"%d'de", 2},       {u"%lu", 3},        {u"%1$s", 4},       {u"%-10.3f", 7},
      {u"%%", 2},          {u"%(name)s", 8},    {u"{name}", 6},     {u"{0}", 3},        {u"{0:>10}", 7},
      {u"{}", 2},          {u"{count}", 7},     {u"{0,number}", 10}, {u"{1}", 3},       {u"%1", 2},
      {u"%L2", 3},         {u"$HOME", 5},       {u"${user}", 7},    {u"{{ name }}", 10}, {u"%50", 3},
      {u"%dx%d", 2},
      // Not placeholders.
      {u"%", 0},           {u"{dosya adı}", 0}, {u"{Yükle}", 0},    {u"{ name", 0},     {u"$5", 0},
      {u"${}", 0},         {u"{{}}", 0},        {u"%(name)", 0},    {u"%0", 0},         {u"{{ a", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Taken(MatchPlaceholder, c.Text), c.Length) << Utf8(c.Text);
}

TEST(TurkishRecognizers, PathsAddressesAndHosts) {
  struct {
    std::u16string Text;
    int32_t Length;
  } paths[] = {
      {u"C:\\new\\temp\\readme.txt", 22}, {u"\\\\server\\share\\x", 16},
      {u"/usr/local/etc/app.conf", 23},    {u"~/.config/x/settings.ini", 24},
      {u"./configure", 11},                {u"/usr/bin.", 8},    // sentence punctuation is not part of it
      {u"/etc/hosts'ta", 10},              {u"/usr/local/", 11},
      // Not paths: one segment, no drive, a slash inside a word.
      {u"/saat", 0},                       {u"C:dosya", 0},      {u"ve/veya", 0},
      {u"//", 0},                          {u"\\\\server", 0},
  };
  for (const auto& c : paths) EXPECT_EQ(Taken(MatchPath, c.Text), c.Length) << Utf8(c.Text);

  struct {
    std::u16string Text;
    int32_t Length;
  } mails[] = {{u"<destek@ornek.com.tr>", 21}, {u"<a@b.c>", 7}, {u"<destek@ornek>", 0}, {u"<b>", 0}, {u"<@x.y>", 0}};
  for (const auto& c : mails) EXPECT_EQ(Taken(MatchBracketedEmail, c.Text), c.Length) << Utf8(c.Text);

  struct {
    std::u16string Text;
    int32_t Length;
  } hosts[] = {{u"ornek.com.tr", 12}, {u"example.org", 11}, {u"ornek.com.tr'ye", 12},
               {u"bitti.Sonra", 0},   // a missing space is still a mistake
               {u"bitti.ve", 0},      {u"dosya.txt", 0}, {u"com", 0}};
  for (const auto& c : hosts) {
    const char16_t* first = c.Text.c_str();
    EXPECT_EQ(MatchHostName(first, first + c.Text.size()) - first, c.Length) << Utf8(c.Text);
  }
}

TEST(TurkishRecognizers, AcceleratorMarkers) {
  struct {
    std::u16string Text;
    int32_t Index;
  } cases[] = {{u"Kay&det", 3}, {u"&Dosya", 0}, {u"_Dosya", 0}, {u"Aç_", -1}, {u"a&b&c", -1},
               {u"R&D2", -1},   {u"&", -1},     {u"foo_bar", 3}, {u"Dosya", -1}};
  for (const auto& c : cases) EXPECT_EQ(AcceleratorIndex(c.Text), c.Index) << Utf8(c.Text);
}

// Code in running text: what each recognizer takes at the start of the text,
// read up to its end; ordinary Turkish beside look-alike code.
int32_t TakenCode(const char16_t* (*aMatch)(const char16_t*, const char16_t*), const std::u16string& aText) {
  const char16_t* first = aText.c_str();
  return static_cast<int32_t>(aMatch(first, first + aText.size()) - first);
}

// A text and the length that a recognizer takes of it (0: nothing).
struct TLengthCase {
  std::u16string Text;
  int32_t Length;
};

TEST(TurkishRecognizers, OptionsAndOptionLists) {
  const TLengthCase options[] = {
      {u"-x", 2},           {u"-rf", 3},            {u"--long-option", 13},  {u"--opt=VALUE", 11},
      {u"--opt=DEĞER,", 11}, {u"--color[=WHEN]", 14}, {u"-9", 2},              {u"--no-hsts'u", 9},
      {u"-f,", 2},          {u"--format=%h", 11},    {u"-i[SONEK],", 9},
      {u"-n'rn'", 6},       {u"-d'\\:'", 6},       {u"--force'u ve", 7},   {u"--format='%h %s'", 16},
      {u"--block-size=1'e", 14},
      // Not options: a lone dash, a dash before a Turkish letter or a space,
      // two dashes before a digit.
      {u"-", 0},            {u"--", 0},              {u"-ğ", 0},              {u"- madde", 0},
      {u"--5", 0},          {u"—uzun", 0},
  };
  for (const auto& c : options) EXPECT_EQ(TakenCode(MatchOption, c.Text), c.Length) << Utf8(c.Text);

  const TLengthCase lists[] = {
      {u"[-f]", 4},          {u"[y,n,q,a,d]", 11},   {u"(y/n)", 5},           {u"[Y/n]", 5},
      {u"[-f|--force]", 12}, {u"[--quiet | -q]", 14}, {u"(e/H)", 5},          {u"[-v]S", 4},
      // Text in brackets: one short word alone, longer words, spaces after commas.
      {u"(a)", 0},           {u"(ve)", 0},            {u"(ve/veya)", 0},       {u"[y, n]", 0},
      {u"[dosya]", 0},       {u"(-f", 0},
  };
  for (const auto& c : lists) EXPECT_EQ(TakenCode(MatchOptionList, c.Text), c.Length) << Utf8(c.Text);
}

TEST(TurkishRecognizers, IdentifiersBackticksAndMetavars) {
  const TLengthCase identifiers[] = {
      {u"snake_case_name", 15}, {u"KULLANICI_ADI", 13}, {u"SAYFA_GENİŞLİĞİ", 15}, {u"debug_info2", 11},
      {u"camelCase", 9},        {u"autoSetupMerge", 14}, {u"os.path.join", 12},   {u"config.h", 8},
      {u"README.md", 9},        {u"DOSYAİSMİ.po", 12},   {u"name()", 6},          {u"printf(3)", 9},       {u"std::string", 11},
      {u"__init__", 8},         {u"a->next", 7},
      // Words: a label's accelerator, two words after a missing space, a
      // plural in brackets, a capital after a full stop, plain words.
      {u"Ka_ydet", 0},          {u"ö_nizleme", 0},       {u"bitti.sonra", 0},     {u"bitti.Sonra", 0},
      {u"dosya(lar)", 0},       {u"dosya", 0},           {u"Dosya", 0},           {u"user.email", 0},
      {u"çalıştırTı", 0},       {u"Foo_Bar", 0},
  };
  for (const auto& c : identifiers) EXPECT_EQ(TakenCode(MatchIdentifier, c.Text), c.Length) << Utf8(c.Text);

  const TLengthCase backticks[] = {{u"`git log`", 9}, {u"`HEAD'", 6}, {u"`info bash' yazın", 11},
                   {u"``", 0},        {u"`yarım", 0}, {u"`satır\nsonu`", 0}};
  for (const auto& c : backticks) EXPECT_EQ(TakenCode(MatchBackticked, c.Text), c.Length) << Utf8(c.Text);

  for (std::u16string_view word : {u"FILE", u"DOSYA_ADI", u"COMMIT-ISH", u"İŞ_BELİRTİMİ", u"FILE2"})
    EXPECT_TRUE(IsMetavar(word)) << Utf8(word);
  for (std::u16string_view word : {u"N", u"Dosya", u"FILe", u"_FILE", u"FILE-", u"12", u"N2"})
    EXPECT_FALSE(IsMetavar(word)) << Utf8(word);
}

// ---------------------------------------------------------------------------
// The tokenizer with the rules

constexpr TVkLWord::TWordClass kWs = TVkLWord::wcWhiteSpace, kWord = TVkLWord::wcWord, kTag = TVkLWord::wcTag,
                               kNum = TVkLWord::wcNumber, kPunct = TVkLWord::wcPunctuation,
                               kOther = TVkLWord::wcOther;
constexpr uint16_t kLow = TVkLWord::cfLower, kCapLow = TVkLWord::cfCapitalized | TVkLWord::cfLower;

const TVkLWordList::TOptions kRules{TVkLWordList::opCleanAllRTFEscapedChars, TVkLWordList::opTurkishRules};

TEST(TurkishTokenizer, PlaceholdersAreTagsAndSuffixesAreMarked) {
  EXPECT_EQ(Tokenize(u"%1$s / %2$s", kRules),
            (std::vector<TTok>{{u"%1$s", kTag, 0}, {u" ", kWs, 1}, {u"/", TVkLWord::wcSymbol, 9}, {u" ", kWs, 1},
                               {u"%2$s", kTag, 0}}));
  EXPECT_EQ(Tokenize(u"{count} dosya", kRules),
            (std::vector<TTok>{{u"{count}", kTag, 0}, {u" ", kWs, 1}, {u"dosya", kWord, kLow}}));
  // A misspelled word beside a placeholder stays a word of its own.
  EXPECT_EQ(Tokenize(u"%syanlız", kRules), (std::vector<TTok>{{u"%s", kTag, 0}, {u"yanlız", kWord, kLow}}));
  EXPECT_EQ(Tokenize(u"%s'yi", kRules),
            (std::vector<TTok>{{u"%s", kTag, 0}, {u"'", kPunct, 0}, {u"yi", kWord, kLow, TVkLWord::efSuffix}}));
  EXPECT_EQ(Tokenize(u"3'te", kRules), (std::vector<TTok>{{u"3", kNum, TVkLWord::cfDigit},
                                                         {u"'", kPunct, 0},
                                                         {u"te", kWord, kLow, TVkLWord::efSuffix}}));
  EXPECT_EQ(Tokenize(u"Ankara\u2019nın", kRules),
            (std::vector<TTok>{{u"Ankara", kWord, kCapLow},
                               {u"\u2019", kPunct, 0},
                               {u"nın", kWord, kLow, TVkLWord::efSuffix}}));
  // Without the rules: the tokens of the plain tokenizer.
  EXPECT_EQ(Tokenize(u"%s'yi", {TVkLWordList::opCleanAllRTFEscapedChars}),
            (std::vector<TTok>{{u"%", kPunct, 0}, {u"s", kWord, kLow}, {u"'", kPunct, 0}, {u"yi", kWord, kLow}}));
}

TEST(TurkishTokenizer, PathsAddressesAndAcceleratorsStayWhole) {
  // The escape cleaning leaves the path's \n and \t alone.
  EXPECT_EQ(Tokenize(u"C:\\new\\temp\\readme.txt açılamadı", kRules),
            (std::vector<TTok>{{u"C:\\new\\temp\\readme.txt", kOther, TVkLWord::okPath},
                               {u" ", kWs, 1},
                               {u"açılamadı", kWord, kLow}}));
  EXPECT_EQ(Tokenize(u"(~/.config/x/settings.ini)", kRules),
            (std::vector<TTok>{{u"(", kPunct, 0}, {u"~/.config/x/settings.ini", kOther, TVkLWord::okPath},
                               {u")", kPunct, 0}}));
  EXPECT_EQ(Tokenize(u"<destek@ornek.com.tr>", kRules),
            (std::vector<TTok>{{u"<destek@ornek.com.tr>", kOther, TVkLWord::okURI}}));
  EXPECT_EQ(Tokenize(u"ornek.com.tr'ye", kRules),
            (std::vector<TTok>{{u"ornek.com.tr", kOther, TVkLWord::okURI},
                               {u"'", kPunct, 0},
                               {u"ye", kWord, kLow, TVkLWord::efSuffix}}));
  EXPECT_EQ(Tokenize(u"Kay&det:", kRules),
            (std::vector<TTok>{{u"Kay&det", kWord, kCapLow | TVkLWord::cfAccelerator}, {u":", kPunct, 0}}));
  EXPECT_EQ(Tokenize(u"&Dosya", kRules), (std::vector<TTok>{{u"&Dosya", kWord, kCapLow | TVkLWord::cfAccelerator}}));
  EXPECT_EQ(Tokenize(u"_Dosya", kRules), (std::vector<TTok>{{u"_Dosya", kWord, kCapLow | TVkLWord::cfAccelerator}}));
  // Two markers are no accelerator: the word is cut at the first.
  EXPECT_EQ(Tokenize(u"kay&d&et", kRules)[0], (TTok{u"kay", kWord, kLow}));
}

// The words that the tokenizer marks as code, in text order.
std::vector<std::u16string> CodeWords(const std::u16string& aText, TVkLWordList::TOptions aOptions) {
  std::vector<std::u16string> words;
  TVkLWordList list(aText, aOptions);
  for (const TVkLWord& w : list.Words())
    if (w.FExtraFlags & TVkLWord::efCode) words.push_back(w.GetText(aText));
  return words;
}

TEST(TurkishTokenizer, CodeInRunningTextIsMarked) {
  using TWords = std::vector<std::u16string>;
  struct {
    std::u16string Text;
    TWords Code;
  } cases[] = {
      {u"  -U, --username=KULLANICI_ADI bağlanılacak kullanıcı", {u"U", u"username", u"KULLANICI_ADI"}},
      {u"Silinsin mi [y,n,q,a,d]?", {u"y", u"n", u"q", u"a", u"d"}},
      {u"(e/H ya da y/N)", {}},  // answers in running text without their own brackets
      {u"Kullanım: komut [-f] DOSYA...", {u"f", u"DOSYA"}},
      {u"Kullanım: %s [SEÇENEK]... KAYNAK HEDEF\\nDOSYA YOK", {u"SEÇENEK", u"KAYNAK", u"HEDEF"}},
      {u"  GİRDİDOSYASI    girdi dosyası\\n  ÇIKTI\\tçıktı\\nUYARI  yok, DİKKAT  yok", {u"GİRDİDOSYASI", u"ÇIKTI", u"UYARI"}},
      {u"-o ÇIKTI dosyaya yaz", {u"o", u"ÇIKTI"}},                  // a METAVAR after an option
      {u"--target=BFD_ADI ile", {u"target", u"BFD_ADI"}},
      {u"`git log' yazın, (autoSetupMerge) çağrılır", {u"git", u"log", u"autoSetupMerge"}},
      {u"mkdir() başarısız; config.h bulunamadı", {u"mkdir", u"config"}},
      {u"\"--force\" seçeneği", {u"force"}},
      {u"KULLANICI_ADI'nı girin", {u"KULLANICI_ADI"}},  // the suffix stays a word
      {u"düz[e]nle (T)amam kur(I) ve (a) [b] %sB", {u"e", u"T", u"I", u"B"}},  // key letters glued to a word, units
      {u"-i[SONEK], --suffix=SONEK: SONEK'i ekle, SONEKK değil", {u"i", u"SONEK", u"suffix", u"SONEK", u"SONEK"}},
      // Running text: none of it is code.
      {u"Dosya kaydedildi - tamam. bitti.sonra (ve) ARABELLEK DOSYA", {}},
      {u"e-posta ve ö_nizleme", {}},
  };
  const TVkLWordList::TOptions rules{TVkLWordList::opCleanAllRTFEscapedChars, TVkLWordList::opTurkishRules};
  for (const auto& c : cases) {
    EXPECT_EQ(CodeWords(c.Text, rules), c.Code) << Utf8(c.Text);
    EXPECT_EQ(CodeWords(c.Text, {TVkLWordList::opCleanAllRTFEscapedChars}), TWords{}) << Utf8(c.Text);
  }
}

TEST(TurkishTokenizer, InvariantsHoldOnCodeLikeText) {
  const std::u16string texts[] = {
      u"%%%%{{{{$$$$", u"{0:{1}}", u"%(a%(b)s", u"C:\\\\\\n", u"~/~/~/", u"<a@b.c>'nin", u"&&&&_a_&b",
      u"/a/b/c'de %d'ye {x}'i $Y'nin <b>kalın</b>'ı", u"\\\\srv\\share\\n\\t", u"{{ a }}{{ b }}",
      u"`a b` `c' [-x|--y=Z] [y,n] --=a -- -", u"-o -p --q=`r` a.b.c() x_y_z [A...", u"`````''[[[[((((----",
  };
  for (const std::u16string& text : texts) {
    TVkLWordList list(text, kRules);
    EXPECT_TRUE(HoldsInvariants(text, list)) << Utf8(text);
  }
}

// ---- Former bugs ----------------------------------------------------------
// Each case failed once; the note says how.

// A number that ends in its full stop or comma was read by the empty part
// after that separator, that is as "sıfır", so its suffix had to follow the
// harmony of zero (found by the tokenizer fuzzer once it ran the Turkish rules).
TEST(TurkishSuffixes, FormerBugsANumberEndingInASeparatorIsReadByItsDigits) {
  struct {
    std::u16string Stem, Suffix;
    bool Valid;
  } cases[] = {
      {u"3.", u"te", true},   // üç
      {u"3.", u"da", false},  // the reading of sıfır
      {u"2.", u"de", true},   // iki
      {u"2.", u"da", false},
      {u"5,", u"te", true},   // beş
      {u"5,", u"ta", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsTurkishSuffixChain(c.Suffix, ReadingsOf(sNumber, c.Stem)), c.Valid)
        << Utf8(c.Stem) << "'" << Utf8(c.Suffix);
}

}  // namespace
