#pragma once
// Turkish spelling conventions and the code that localisation text carries,
// used by the tokenizer and the speller when the Turkish rules are on:
//
//  - Turkish case mapping (I/ı and İ/i), which the locale-independent mapping
//    of the rest of the system deliberately does not do;
//  - how the end of a stem is pronounced (a word, a number by its Turkish
//    name, an acronym by the names of its letters or read as a word), and
//    whether an apostrophe suffix is a valid chain of nominal suffixes for
//    it, with vowel harmony and consonant assimilation;
//  - recognizers of placeholders (printf, Python, ICU/Java/.NET, Qt, shell and
//    template variables), file paths, mail addresses in angle brackets, host
//    names without "www.", accelerator markers inside words, and code in
//    running text (options, option lists, identifiers, METAVARs, backticks).
//
// Every recognizer reads forward from its start only, never more than a small
// fixed number of code units (or up to the next white space for paths), so
// that the tokenizer stays linear.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Vesku::Lang {

// ---------------------------------------------------------------------------
// Case

char16_t TurkishLower(char16_t c);  // I -> ı, İ -> i, else the simple mapping
char16_t TurkishUpper(char16_t c);  // i -> İ, ı -> I, else the simple mapping
std::u16string TurkishLowerCase(std::u16string_view aText);  // same length
std::u16string TurkishUpperCase(std::u16string_view aText);  // same length
// The first code unit in Turkish upper case, the rest in Turkish lower case.
std::u16string TurkishCapitalized(std::u16string_view aText);

// ---------------------------------------------------------------------------
// Pronunciation and suffixes

// How a stem ends when spoken: what vowel harmony and consonant assimilation
// of a following suffix depend on.
struct TTurkishSound {
  char16_t LastVowel = 0;  // a e ı i o ö u ü, or 0 when the stem has no vowel
  bool EndsInVowel = false;
  bool Voiceless = false;  // ends in one of ç f h k p s ş t
};

// The readings of a stem: a suffix is valid when it fits any of them. With
// Any set, every reading fits (the pronunciation is unknown). The kinds say
// which suffixes beyond the inflection the stem may take after an
// apostrophe: derivational ones after numbers, abbreviations and units
// (1990'lı, ABD'li, KDV'siz, kg'lık), ordinals and distributives after
// numbers (2'nci, 3'üncü, 10'ar); the plural right after the stem is not
// written with an apostrophe after a name (Ayşeler), so a caller that knows
// the stem is a name clears Plural.
struct TTurkishReadings {
  std::array<TTurkishSound, 8> Items{};
  int32_t Count = 0;
  bool Any = false;
  bool Derivational = false;  // -lI, -lIk, -sIz
  bool Ordinal = false;       // -(I)ncI, -(ş)Ar
  bool Plural = true;         // -lAr as the first suffix
  void Add(TTurkishSound aSound);
};

// A word as spelled (its last vowel and last letter). The loan words and
// names in -l of a table take front suffixes instead (sembol'e, Kemal'i,
// kabul'ü); every other word in -al, -ol takes back ones (Kartal'a, Erol'u).
TTurkishReadings ReadingsOfWord(std::u16string_view aWord);
// Whether aWord (any case, circumflex or not) is one of those words in -l.
bool TakesFrontSuffixesAfterL(std::u16string_view aWord);
// A number by its Turkish name: "3" üç, "10" on, "2023" ... üç, "1000" bin.
// After a dot, three digits are a group of thousands ("1.000" bin), two are
// minutes or hundredths, read by the hour when they are zero ("11.00" on
// bir, "11.30" otuz); other grouped and decimal forms ("3,5", "2.5", "1,000")
// by every plausible reading.
TTurkishReadings ReadingsOfNumber(std::u16string_view aNumber);
// A clock time "12:00" by its hour when the minutes are zero, else by the
// minutes (both ASCII digits).
TTurkishReadings ReadingsOfTime(std::u16string_view aHours, std::u16string_view aMinutes);
// An acronym by the name of its last letter (ABD: de, PDF: fe, TDK: ke),
// read as a word when it can be spoken as one (NATO), and units in capitals
// also by their spoken name (MB megabayt).
TTurkishReadings ReadingsOfAcronym(std::u16string_view aAcronym);
// A unit of measure as written, mostly in lower case (kg, km, cm, Hz), by
// its spoken name (kilogram, kilometre, santimetre, hertz); Count is 0 when
// aUnit is no unit of the table. A unit of one letter is also read as the
// letter (g'ye).
TTurkishReadings ReadingsOfUnit(std::u16string_view aUnit);
// The spoken name of a unit of the table, or empty.
std::u16string_view SpokenUnit(std::u16string_view aUnit);
// After a placeholder or a tag: any harmony.
TTurkishReadings AnyReading();

// True when aSuffix (the letters after the apostrophe) is a chain of Turkish
// nominal suffixes that fits one of the readings: plural, possessive, case
// (-(y)I, -(y)A, -DA, -DAn, -(n)In, -(y)lA), -ki, and the copula forms (-DIr,
// -(y)DI, -(y)mIş, -(y)sA) with their person endings; first the derivational
// and ordinal suffixes where the readings allow them. Letter case of the
// suffix is ignored (Turkish mapping).
bool IsTurkishSuffixChain(std::u16string_view aSuffix, const TTurkishReadings& aReadings);

// ---------------------------------------------------------------------------
// Recognizers over null-terminated text: each returns the end of what it
// recognized at aPos, or aPos.

// A placeholder at aPos ("%", "{" or "$"): printf (%s %d %lu %1$s %-10.3f %%),
// Python (%(name)s {name} {0} {0:>10} {}), ICU/Java/.NET ({count} {0,number}),
// Qt (%1 %L2), shell and template variables ($HOME ${user} {{ name }}).
const char16_t* MatchPlaceholder(const char16_t* aPos);
// A file path at aPos: Windows (C:\dir\file.txt, \\server\share\x) or Unix
// with two or more segments (/usr/local/etc/app.conf, ~/.config/x/y.ini,
// ./dir/x). It ends at white space, "<", a quote or an apostrophe, without
// trailing sentence punctuation.
const char16_t* MatchPath(const char16_t* aPos);
// A mail address in angle brackets at a "<": <destek@ornek.com.tr>.
const char16_t* MatchBracketedEmail(const char16_t* aPos);
// A host name without "www." at the start of [aFirst, aLast): two or more
// labels of ASCII letters, digits and "-" whose last is a common top-level
// domain (ornek.com.tr, example.org). Hosts longer than 253 code units are not
// recognized.
const char16_t* MatchHostName(const char16_t* aFirst, const char16_t* aLast);

// Code in running text. Each reads forward from aPos, never past aLast nor
// more than kMaxCode code units, and returns the end of what it recognized,
// or aPos.
inline constexpr int32_t kMaxCode = 96;
// A command-line option with its value: -x, -rf, --long-option,
// --opt=VALUE, --color[=WHEN], -i[SUFFIX], -n'rn'. One dash must be followed by an
// ASCII letter or digit, two dashes by a letter; a value after "=" runs to
// white space or the end.
const char16_t* MatchOption(const char16_t* aPos, const char16_t* aLast);
// A list of option letters or options in brackets: [-f], [y,n,q,a,d],
// (y/n), [Y/n], [-f|--force], [--quiet | -q]. Every item is an option or one
// or two ASCII letters or digits.
const char16_t* MatchOptionList(const char16_t* aPos, const char16_t* aLast);
// An identifier of a programming language or a file name: snake_case,
// KULLANICI_ADI, camelCase, dotted.names (os.path.join, user.email), file
// names with an extension (config.h, README.md), name() and name(3),
// std::string, ASCII only apart from the letters of an identifier with "_".
// A word with a single "_" counts only when it is written in capitals or
// holds a digit; otherwise it may be a label with an accelerator marker (see
// AcceleratorIndex), which the speller tells by the source.
const char16_t* MatchIdentifier(const char16_t* aPos, const char16_t* aLast);
// Text between backticks (`git log`), or from a backtick to an apostrophe
// (`HEAD'), on one line.
const char16_t* MatchBackticked(const char16_t* aPos, const char16_t* aLast);
// A METAVAR: a word in capitals standing for an argument (FILE, NAME,
// DOSYA_ADI, COMMIT-ISH), with at least two letters. Said of a whole word;
// the tokenizer takes it as code only beside an option or in brackets.
bool IsMetavar(std::u16string_view aWord);

// Whether aStem, a word without its full stop, is one of the standard Turkish
// abbreviations written with one (örn. bkz. vb. vs. sn. dk. no. s. yy. Prof.
// Dr.), in any case.
bool IsStandardAbbreviation(std::u16string_view aStem);

// An accelerator marker: "&" or "_" between two letters or leading a word,
// in a word of letters with no other marker (Kay&det, &Dosya, _Dosya). The
// index of the marker in aWord, or -1.
int32_t AcceleratorIndex(std::u16string_view aWord);

}  // namespace Vesku::Lang
