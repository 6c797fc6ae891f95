// Character classes and simple case mapping from the generated tables; the
// same on every operating system.
#include "platform/Unicode.h"

#include "UnicodeTables.inc"

namespace Platform {

namespace {

// Answers questions about a code unit from one record found in two steps: the high byte selects a
// block number, and that block's entry for the low byte selects the record. The class tests use
// the record's category, the case mappings its deltas. Only the ASCII digit tests and the Latin-1
// branches of the separator and white space tests bypass the tables.
const UnicodeTables::TRecord& RecordOf(char16_t c) {
  using namespace UnicodeTables;
  return VkUnicodeRecords[VkUnicodeStage2[VkUnicodeStage1[c >> 8] * 256 + (c & 0xFF)]];
}

bool IsLineOrSpaceSeparator(TGeneralCategory aCategory) {
  return aCategory == TGeneralCategory::Zs || aCategory == TGeneralCategory::Zl ||
         aCategory == TGeneralCategory::Zp;
}

}  // namespace

TGeneralCategory GeneralCategory(char16_t c) {
  return static_cast<TGeneralCategory>(RecordOf(c).Category);
}

bool IsAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

bool IsHexDigit(char16_t c) {
  return IsAsciiDigit(c) || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

bool IsLetter(char16_t c) {
  const auto cat = GeneralCategory(c);
  // Range tests like this one rely on the order of TGeneralCategory; moving an enumerator changes
  // their results.
  return cat >= TGeneralCategory::Lu && cat <= TGeneralCategory::Lo;
}

bool IsLetterOrDigit(char16_t c) {
  return IsLetter(c) || GeneralCategory(c) == TGeneralCategory::Nd;
}

bool IsLower(char16_t c) { return GeneralCategory(c) == TGeneralCategory::Ll; }
bool IsUpper(char16_t c) { return GeneralCategory(c) == TGeneralCategory::Lu; }

bool IsPunctuation(char16_t c) {
  const auto cat = GeneralCategory(c);
  return cat >= TGeneralCategory::Pc && cat <= TGeneralCategory::Po;
}

bool IsSymbol(char16_t c) {
  const auto cat = GeneralCategory(c);
  return cat >= TGeneralCategory::Sm && cat <= TGeneralCategory::So;
}

bool IsSeparator(char16_t c) {
  if (c <= 0xFF) return c == 0x20 || c == 0xA0;
  return IsLineOrSpaceSeparator(GeneralCategory(c));
}

bool IsWhiteSpace(char16_t c) {
  // Tab, line feed and U+0085 are control characters by category, so the separator test below
  // would miss them.
  if (c <= 0xFF) return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0;
  return IsLineOrSpaceSeparator(GeneralCategory(c));
}

// The record holds a distance, not a target: 'a' (0x61) moves by -0x20 to 'A' (0x41), and 0 leaves
// the unit unchanged.
char16_t ToUpper(char16_t c) { return static_cast<char16_t>(c + RecordOf(c).UpperDelta); }
char16_t ToLower(char16_t c) { return static_cast<char16_t>(c + RecordOf(c).LowerDelta); }

std::u16string UpperCase(std::u16string_view aText) {
  std::u16string result(aText);
  // Each half of a surrogate pair is looked up alone, never as one character.
  for (auto& c : result) c = ToUpper(c);
  return result;
}

std::u16string LowerCase(std::u16string_view aText) {
  std::u16string result(aText);
  for (auto& c : result) c = ToLower(c);
  return result;
}

}  // namespace Platform
