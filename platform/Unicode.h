#pragma once
// Character classes and simple case mapping of single UTF-16 code units,
// generated from the Unicode Character Database at build time. Locale
// independent: one table look-up per code unit, never Turkish-specific
// (U+0049 <-> U+0069; U+0131 upper-cases to U+0049 but nothing lower-cases to it).
#include <cstdint>
#include <string>
#include <string_view>

namespace Platform {

// Unicode general categories.
enum class TGeneralCategory : uint8_t {
  Cn, Lu, Ll, Lt, Lm, Lo, Mn, Mc, Me, Nd, Nl, No,
  Pc, Pd, Ps, Pe, Pi, Pf, Po, Sm, Sc, Sk, So, Zs, Zl, Zp, Cc, Cf, Cs, Co
};

// The category of one code unit, with the Latin-1 exceptions this product
// uses: U+00A7 and U+00B6 are So, U+00AA and U+00BA are Ll, U+00AD is Pd.
TGeneralCategory GeneralCategory(char16_t c);

bool IsAsciiDigit(char16_t c);     // U+0030..U+0039 only
bool IsHexDigit(char16_t c);       // ASCII digits, A-F, a-f
bool IsLetter(char16_t c);         // Lu Ll Lt Lm Lo
bool IsLetterOrDigit(char16_t c);  // a letter or Nd
bool IsLower(char16_t c);          // Ll
bool IsUpper(char16_t c);          // Lu
bool IsPunctuation(char16_t c);    // Pc Pd Ps Pe Pi Pf Po
bool IsSymbol(char16_t c);         // Sm Sc Sk So
bool IsSeparator(char16_t c);      // <= U+00FF: U+0020, U+00A0; above: Zs Zl Zp
bool IsWhiteSpace(char16_t c);     // <= U+00FF: U+0009..U+000D, U+0020, U+0085, U+00A0; above: Zs Zl Zp

// Simple one-to-one case mapping; a code unit without mapping maps to itself.
char16_t ToUpper(char16_t c);
char16_t ToLower(char16_t c);
std::u16string UpperCase(std::u16string_view aText);   // same length
std::u16string LowerCase(std::u16string_view aText);   // same length

}  // namespace Platform
