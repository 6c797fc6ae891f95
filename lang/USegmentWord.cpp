// The token record, the character table and the character flags.
#include <algorithm>
#include <array>
#include <string_view>

#include "lang/USegment.h"
#include "lang/USegmentInternal.h"
#include "platform/Unicode.h"

namespace Vesku::Lang {

using namespace Detail;

namespace Detail {

namespace {

// Makes one entry per UTF-16 code unit, so each half of a surrogate pair is classified by itself.
// Bits holds all classes that apply, while Flag holds the single contribution that ComputeFlagsIn
// ORs together.
std::array<TCharInfo, 0x10000> BuildCharTable() {
  std::array<TCharInfo, 0x10000> table{};
  // The counter must be wider than 16 bits: a uint16_t would wrap to 0 before reaching 0x10000 and
  // the loop would not end.
  for (uint32_t i = 0; i < 0x10000; ++i) {
    const char16_t c = static_cast<char16_t>(i);
    uint16_t bits = 0;
    if (Platform::IsLetter(c)) bits |= cbLetter;
    if (Platform::IsLower(c)) bits |= cbLower;
    if (Platform::IsUpper(c)) bits |= cbUpper;
    if (Platform::IsAsciiDigit(c)) bits |= cbDigit;
    if (Platform::IsHexDigit(c)) bits |= cbHex;
    if (Platform::IsPunctuation(c)) bits |= cbPunct;
    if (Platform::IsSymbol(c)) bits |= cbSymbol;
    if (Platform::IsSeparator(c)) bits |= cbSeparator;
    if (Platform::IsWhiteSpace(c)) bits |= cbWhite;
    if (Platform::IsLetterOrDigit(c)) bits |= cbLetterOrDigit;
    // The underscore and the middle dot never get cbBreak, whatever their class, so they do not
    // split a word.
    if ((bits & (cbPunct | cbSymbol)) && c != u'_' && c != u'\u00B7') bits |= cbBreak;
    // Needs cbBreak from the step above. A comma gets both bits if it is punctuation, but a dot or
    // "@" gets cbBreak alone.
    if ((bits & cbBreak) && std::u16string_view(u".:@&*<>=").find(c) == std::u16string_view::npos)
      bits |= cbPlainBreak;
    if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')) bits |= cbAsciiLetter;
    // Null counts as a stop in both sets, so a run also ends at a terminator.
    if ((bits & cbWhite) || c == u'<' || c == 0) bits |= cbRunStop | cbRunStopTurkish;
    // These three are the code units MatchPlaceholder dispatches on, so only the Turkish set stops
    // at them.
    if (c == u'%' || c == u'{' || c == u'$') bits |= cbRunStopTurkish;

    // The first matching rule of ComputeFlags decides what the code unit adds.
    uint16_t flag;
    // The order decides: a digit is tested before everything else, and a letter with no case falls
    // through to the later tests. The middle dot adds no flag even as punctuation.
    if (bits & cbDigit) flag = TVkLWord::cfDigit;
    else if (bits & cbLower) flag = TVkLWord::cfLower;
    else if (bits & cbUpper) flag = TVkLWord::cfCapitalized;
    else if (bits & cbPunct) flag = c == u'\u00B7' ? 0 : TVkLWord::cfPunctuation;
    else if (bits & cbSeparator) flag = TVkLWord::cfSeparator;
    else if (bits & cbSymbol) flag = TVkLWord::cfSymbol;
    else flag = TVkLWord::cfOther;
    table[i] = {bits, flag};
  }
  return table;
}

}  // namespace

// The local static is built on the first call, with initialization guarded by the language against
// concurrent callers. The returned pointer refers to that one shared table and must not be freed.
const TCharInfo* BuildCharTableOnce() {
  static const std::array<TCharInfo, 0x10000> table = BuildCharTable();
  return table.data();
}

uint16_t ComputeFlagsIn(const char16_t* aFirst, const char16_t* aLast, bool aApostrophesJoined,
                        TScanContext* aContext) {
  // Long ranges that the context covers are answered by it; a null context, a short range or an
  // uncovered one takes the loop below.
  if (aContext && aLast - aFirst > AccelerationThreshold() && aContext->Covers(aFirst, aLast))
    return aContext->Flags(aFirst, aLast, aApostrophesJoined);
  // Must precede the read of *aFirst, which an empty range does not have.
  if (aFirst >= aLast) return 0;
  const TCharInfo* table = CharTable();
  // One pass that ORs what each code unit adds and ANDs its class bits: the
  // flags of the code units after the first (where a capital counts as
  // cfUpper), of the first, and whether all are (hexadecimal) digits.
  const TCharInfo& head = table[*aFirst];
  uint16_t rest = 0;
  // Starting from the first unit's bits makes a one-unit range work. For "A1f" the AND drops
  // cbDigit at once but keeps cbHex to the end.
  uint16_t all = head.Bits;
  for (const char16_t* p = aFirst + 1; p < aLast; ++p) {
    const TCharInfo& info = table[*p];
    rest |= info.Flag;
    all &= info.Bits;
  }
  uint16_t flags = ComposeFlags(head.Flag, rest, all);
  if (aApostrophesJoined) flags |= ApostropheFlags(aFirst, aLast);
  return flags;
}

}  // namespace Detail

bool IsBreakChar(char16_t c) { return HasBit(CharTable(), c, cbBreak); }

// Passes no context, so the flags come from the table loop whatever the length.
uint16_t ComputeFlags(const char16_t* aFirst, const char16_t* aLast, bool aApostrophesJoined) {
  return ComputeFlagsIn(aFirst, aLast, aApostrophesJoined, nullptr);
}

// ---------------------------------------------------------------------------
// TVkLWord

std::u16string TVkLWord::GetText(std::u16string_view aSegment) const {
  const int64_t size = static_cast<int64_t>(aSegment.size());
  const int64_t first = std::clamp<int64_t>(FPos, 0, size);
  // The sum is taken in 64 bits so that it cannot overflow, and from the unclamped FPos, so text
  // before the segment is cut off rather than shifted. FPos -2 with FLen 5 gives units 0 to 2; a
  // negative FLen gives an empty string.
  const int64_t last = std::clamp<int64_t>(static_cast<int64_t>(FPos) + std::max(FLen, 0), first, size);
  return std::u16string(aSegment.substr(static_cast<size_t>(first), static_cast<size_t>(last - first)));
}

// aPos counts from 1 within the token, and anything lower is treated as 1: on "Kemal", position 2
// with length 3 gives "ema". A length past the end is cut by substr.
std::u16string TVkLWord::GetText(std::u16string_view aSegment, int32_t aPos, int32_t aLen) const {
  const std::u16string text = GetText(aSegment);
  if (aLen <= 0) return {};
  const int64_t from = std::max<int64_t>(aPos, 1) - 1;
  // substr throws when the start lies beyond the end, so such a position returns early.
  if (from >= static_cast<int64_t>(text.size())) return {};
  return text.substr(static_cast<size_t>(from), static_cast<size_t>(aLen));
}

std::u16string TVkLWord::ClassAsString() const {
  switch (FClass) {
    case wcWhiteSpace: return u"WhiteSpace";
    case wcWord: return u"Word";
    case wcTag: return u"Tag";
    case wcNumber: return u"Number";
    case wcSymbol: return u"Symbol";
    case wcPunctuation: return u"Punctuation";
    case wcOther: return u"Other";
    default: return u"Unknown";
  }
}

// FClass decides how FFlags is read: as a bit mask for white space, words and numbers, but as a
// single code for symbols and others. The name tables are therefore indexed by bit number or by
// code minus a base, and their order must follow the constants.
std::u16string TVkLWord::FlagsAsString() const {
  static constexpr const char16_t* kWhiteSpace[] = {u"Space ", u"Tab ", u"NewLine ", u"Other "};
  static constexpr const char16_t* kChar[] = {
      u"Capitalized ", u"Upper ", u"Lower ", u"Digit ", u"XDigit ", u"Punctuation ",
      u"Separator ", u"Symbol ", u"Hexa ", u"Abbreviation ", u"UpperApostrophed ", u"Other ",
      u"Accelerator "};
  static constexpr const char16_t* kSymbol[] = {u"=", u"≠", u"<", u"≤", u">", u"≥", u"≈", u"≡",
                                                u"/", u"-", u"⌐", u"±", u"∞", u"x", u"+", u"…"};
  static constexpr const char16_t* kOther[] = {u"IPv4 ", u"URI ", u"Version ", u"FileName ", u"Extension ",
                                               u"XMLEntity ", u"Path "};
  static constexpr const char16_t* kSpecial[] = {u"Country ", u"Region ", u"City ", u"Acronym ",
                                                 u"Name ", u"Organisation ", u"Product "};
  std::u16string text;
  switch (FClass) {
    case wcWhiteSpace:
      for (int bit = 0; bit < 4; ++bit)
        if (FFlags & (1u << bit)) text += kWhiteSpace[bit];
      break;
    case wcWord:
    case wcNumber:
      // With FFlags 9, bits 0 and 3 are set, which ends as "Capitalized+Digit".
      for (int bit = 0; bit < 13; ++bit)
        if (FFlags & (1u << bit)) text += kChar[bit];
      break;
    case wcSymbol:
      if (FFlags >= 1 && FFlags <= 16) text = kSymbol[FFlags - 1];
      break;
    case wcOther:
      // Two code ranges share this class: 1 to 7 index kOther and 101 to 107 index kSpecial, so
      // 102 gives "Region". Other codes add nothing.
      if (FFlags >= 1 && FFlags <= 7) text += kOther[FFlags - 1];
      else if (FFlags >= 101 && FFlags <= 107) text += kSpecial[FFlags - 101];
      break;
    default:
      break;
  }
  // Applies to every class, including those that add no text of their own.
  if (FExtraFlags & efParagraphEnd) text += u"ParagraphEnd ";
  if (FExtraFlags & efSuffix) text += u"Suffix ";
  const size_t first = text.find_first_not_of(u' ');
  if (first == std::u16string::npos) return u"Unknown";
  // Trimming comes before the replacement, otherwise the space that ends each name would leave a
  // trailing "+".
  text = text.substr(first, text.find_last_not_of(u' ') - first + 1);
  std::replace(text.begin(), text.end(), u' ', u'+');
  return text;
}

}  // namespace Vesku::Lang
