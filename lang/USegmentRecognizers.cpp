// Token recognizers, Classify and SetFlags, and the scanning context that
// keeps them linear on long runs.
//
// Every recognizer is written in terms of "skip a run of class X" and "skip a
// sequence of URI units of class X" (a unit is one character of the set, or
// "%" with two hexadecimal digits). Without a context these scan the text;
// with one they answer from remembered run ends, which gives the same
// positions (the run that starts at a position ends where it ends, whatever
// range is asked about; only the bound differs).
#include <algorithm>
#include <array>
#include <bit>

#include "lang/USegment.h"
#include "lang/USegmentInternal.h"
#include "lang/UTurkish.h"

namespace Vesku::Lang {

using namespace Detail;

// ---------------------------------------------------------------------------
// Tables

const std::array<TMapping, 23> SymbolMappings = {{
    {u"...", TVkLWord::skEllipsis},
    {u"<>", TVkLWord::skNotEqual},
    {u"<=", TVkLWord::skLessOrEqual},
    {u">=", TVkLWord::skGreaterOrEqual},
    {u"==", TVkLWord::skEqual},
    {u"=", TVkLWord::skEqual},
    {u"<", TVkLWord::skLess},
    {u">", TVkLWord::skGreater},
    {u"\u2260", TVkLWord::skNotEqual},
    {u"\u2264", TVkLWord::skLessOrEqual},
    {u"\u2265", TVkLWord::skGreaterOrEqual},
    {u"\u2248", TVkLWord::skAlmostEqual},
    {u"\u2261", TVkLWord::skIdentical},
    {u"/", TVkLWord::skDivision},
    {u"\u2215", TVkLWord::skDivision},
    {u"\u00F7", TVkLWord::skDivision},
    {u"-", TVkLWord::skMinus},
    {u"\u2212", TVkLWord::skMinus},
    {u"\u2310", TVkLWord::skNot},
    {u"\u00B1", TVkLWord::skPlusMinus},
    {u"\u221E", TVkLWord::skInfinity},
    {u"*", TVkLWord::skMultiplication},
    {u"+", TVkLWord::skPlus},
}};

// Entry i pairs with entry i of ClosingDelimiters, which has the same length; MatchEnclosure
// relies on both. "(*" stands before "(" so that the longer opening is tried first.
const std::array<std::u16string_view, 9> OpeningDelimiters = {
    u"(*", u"/*", u"(", u"[", u"{", u"<", u"\"", u"'", u"\u00AB"};
const std::array<std::u16string_view, 9> ClosingDelimiters = {
    u"*)", u"*/", u")", u"]", u"}", u">", u"\"", u"'", u"\u00BB"};

namespace {

inline bool IsDigitC(char16_t c) { return c >= u'0' && c <= u'9'; }
inline bool IsHexC(char16_t c) {
  return IsDigitC(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}
inline bool IsAsciiLetterC(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// URI character sets of the ASCII range, one bit per TUnitClass.
constexpr std::array<uint8_t, 128> MakeUriSets() {
  // The four sets are nested: host characters are also in the sets with ":", with path characters
  // and with query characters. "%" is in none of them, because it counts only as the start of a
  // three-unit escape; the bound handling in SkipUnits depends on that.
  std::array<uint8_t, 128> sets{};
  constexpr uint8_t host = 1u << ucHost, hostColon = 1u << ucHostOrColon, path = 1u << ucPathOrSlash,
                    query = 1u << ucQuery;
  auto add = [&](char c, uint8_t bits) { sets[static_cast<unsigned char>(c)] |= bits; };
  const uint8_t all = host | hostColon | path | query;
  for (char c = 'a'; c <= 'z'; ++c) add(c, all);
  for (char c = 'A'; c <= 'Z'; ++c) add(c, all);
  for (char c = '0'; c <= '9'; ++c) add(c, all);
  for (char c : {'-', '.', '_', '~', '!', '$', '&', '\'', '(', ')', '*', '+', ',', ';', '='}) add(c, all);
  add(':', hostColon | path | query);
  add('@', path | query);
  add('/', path | query);
  add('?', query);
  return sets;
}
constexpr std::array<uint8_t, 128> kUriSets = MakeUriSets();

// The test against 128 comes first because kUriSets has no entry for other code units; those
// belong to no set.
inline bool InUnitSet(TUnitClass aClass, char16_t c) { return c < 128 && (kUriSets[c] & (1u << aClass)); }

// Tells whether the code unit at p belongs to the run. The classes defined by exclusion also
// reject U+0000, so that their runs cannot pass the end of the text.
inline bool InRun(TRunClass aClass, const char16_t* p) {
  const char16_t c = *p;
  switch (aClass) {
    case rcDigit: return IsDigitC(c);
    case rcZero: return c == u'0';
    case rcHex: return IsHexC(c);
    case rcScheme: return IsAsciiLetterC(c) || IsDigitC(c) || c == u'+' || c == u'-' || c == u'.';
    case rcLetterOrDigit: return HasBit(CharTable(), c, cbLetterOrDigit);
    case rcHexOrColon: return IsHexC(c) || c == u':';
    case rcNotAt: return c != 0 && c != u'@';
    case rcNotAtOrDot: return c != 0 && c != u'@' && c != u'.';
    // Looks one code unit ahead, but only when *p is "/", so p[1] is at worst the U+0000 that ends
    // the text. The look-ahead may lie beyond the caller's range, so a run can stop at the last
    // "/" of a range whose next code unit is also "/"; UriIn allows for this.
    case rcNoDoubleSlash: return c != 0 && !(c == u'/' && p[1] == u'/');
    default: return false;
  }
}

// The end of the run of aClass from p, at most aLast.
inline const char16_t* SkipRun(TScanContext* ctx, TRunClass aClass, const char16_t* p, const char16_t* aLast) {
  if (p >= aLast) return p;
  // The remembered end ignores the range, so it has to be cut to aLast. This is what lets one memo
  // entry serve overlapping ranges with different bounds.
  if (ctx) return std::min(ctx->RunEnd(aClass, p), aLast);
  while (p < aLast && InRun(aClass, p)) ++p;
  return p;
}

// The end of the sequence of units of aClass from p that lie inside [p, aLast).
inline const char16_t* SkipUnits(TScanContext* ctx, TUnitClass aClass, const char16_t* p,
                                 const char16_t* aLast) {
  if (p >= aLast) return p;
  if (ctx) {
    // With a context, the end may lie beyond the range, and then a cut escape has to be left out.
    // In "a%41b" bounded after "%4", the remembered end is past the "b", aLast[-2] is "%", and the
    // result is the position of the "%". The direct loop below stops there too, since fewer than
    // three code units remain.
    const char16_t* end = ctx->UnitsEnd(aClass, p);
    if (end <= aLast) return end;
    // The sequence goes on past aLast. Every "%" inside it begins an escape
    // (no character of the sets is "%" and no hexadecimal digit is), so only
    // an escape that begins in the last two code units can cross the bound.
    if (aLast - 2 >= p && aLast[-2] == u'%') return aLast - 2;
    if (aLast - 1 >= p && aLast[-1] == u'%') return aLast - 1;
    return aLast;
  }
  while (p < aLast) {
    if (InUnitSet(aClass, *p)) ++p;
    else if (*p == u'%' && aLast - p >= 3 && IsHexC(p[1]) && IsHexC(p[2])) p += 3;
    else break;
  }
  return p;
}

// The length is compared first, so no code unit at or after aLast is read, whatever the text there
// holds.
inline bool BeginsWith(const char16_t* p, const char16_t* aLast, std::u16string_view aText) {
  if (aLast - p < static_cast<std::ptrdiff_t>(aText.size())) return false;
  for (size_t k = 0; k < aText.size(); ++k)  // the texts are a few code units: no library call
    if (p[k] != aText[k]) return false;
  return true;
}


// ---------------------------------------------------------------------------
// Recognizers with an optional context

using TWordClass = TVkLWord::TWordClass;

// Reads four decimal groups of 0 to 255 and an optional "/" prefix length. As in the other
// recognizers here, returning first means no match, and cls and kind are written only when there
// is one.
const char16_t* IPv4In(const char16_t* first, const char16_t* last, TWordClass& cls, uint16_t& kind,
                       TScanContext* ctx) {
  const char16_t* p = first;
  for (int group = 0; group < 4; ++group) {
    if (group > 0) {
      if (p < last && *p == u'.') ++p;
      else return first;
    }
    const char16_t* start = p;
    // Leading zeros keep the value at 0; read the rest digit by digit while
    // the value so far is at most 255.
    if (p < last && *p == u'0') p = SkipRun(ctx, rcZero, p, last);
    // The loop stops as soon as the value passes 255, so it stays at or below 2559 and cannot
    // overflow however many digits follow. For "2567" it goes 2, 25, 256 and the address is
    // refused. Leading zeros were skipped before, so "010" counts as 10.
    unsigned value = 0;
    while (p < last && IsDigitC(*p) && value <= 255) {
      value = value * 10 + static_cast<unsigned>(*p - u'0');
      ++p;
    }
    // p still equals start when the group has no digit at all. A group of zeros has moved p and
    // passes with the value 0.
    if (p == start || value > 255) return first;
  }
  if (p < last && *p == u'.') return first;  // a fifth group, or a dot with nothing behind it
  const char16_t* end = p;
  if (p < last && *p == u'/') {
    const char16_t* digits = p + 1;
    const char16_t* zeros = SkipRun(ctx, rcZero, digits, last);
    const char16_t* stop = SkipRun(ctx, rcDigit, digits, last);
    if (stop > digits && stop - zeros <= 2) {
      unsigned value = 0;
      for (const char16_t* q = zeros; q < stop; ++q) value = value * 10 + static_cast<unsigned>(*q - u'0');
      if (value <= 32) end = stop;
    }
  }
  cls = TVkLWord::wcOther;
  kind = TVkLWord::okIPv4;
  return end;
}

// Groups of exactly three digits, each after aGroup, from p; null when a group
// has another length.
const char16_t* SkipGroups(const char16_t* p, const char16_t* last, char16_t aGroup, TScanContext* ctx) {
  // When p is not at a group character, the loop does not run and p comes back unchanged, so a
  // number without groups passes. From the first "," of "1,234,567" it takes ",234" and ",567";
  // for "1,23" the group has two digits and the result is null.
  while (p < last && *p == aGroup) {
    const char16_t* q = SkipRun(ctx, rcDigit, p + 1, last);
    if (q - (p + 1) != 3) return nullptr;
    p = q;
  }
  return p;
}

// "E" or "e", an optional sign, digits (grouped when aGroup is given), an
// optional decimal character with digits, at p: the end, or p when nothing
// was read after the sign (or the groups were wrong).
const char16_t* SkipExponent(const char16_t* p, const char16_t* last, char16_t aDecimal, char16_t aGroup,
                             TScanContext* ctx) {
  if (p >= last || (*p != u'E' && *p != u'e')) return p;
  const char16_t* q = p + 1;
  if (q < last && (*q == u'+' || *q == u'-')) ++q;
  // The sign alone is no exponent. Comparing with this position at the end makes "5E+" fall back
  // to the position of the "E".
  const char16_t* afterSign = q;
  const char16_t* digits = SkipRun(ctx, rcDigit, q, last);
  // aGroup 0 switches grouping off; NumberIn calls it that way.
  if (digits > q && aGroup) {
    digits = SkipGroups(digits, last, aGroup, ctx);
    if (!digits) return p;
  }
  q = digits;
  // This part does not ask for digits before the decimal character, so with "." as aDecimal "E.5"
  // is read to its end.
  if (q < last && *q == aDecimal) q = SkipRun(ctx, rcDigit, q + 1, last);
  return q > afterSign ? q : p;
}

// Reads a number whose integer part may be split into groups of three, then a decimal part and an
// exponent. The first group may have any length, and a wrong later group refuses the whole number
// instead of ending it earlier. The caller gives both separators, which lets ClassifyIn try
// "1,234.5" and "1.234,5" with the same code.
const char16_t* GroupedNumberIn(const char16_t* first, const char16_t* last, char16_t aDecimal, char16_t aGroup,
                                TWordClass& cls, uint16_t& kind, TScanContext* ctx) {
  const char16_t* p = SkipRun(ctx, rcDigit, first, last);
  if (p > first) {
    p = SkipGroups(p, last, aGroup, ctx);
    if (!p) return first;
  }
  // The decimal character is taken in even when no digit follows: "1,234." ends after the ".".
  // NumberIn differs here and leaves such a character out.
  if (p < last && *p == aDecimal) p = SkipRun(ctx, rcDigit, p + 1, last);
  const char16_t* end = p;
  if (end > first) end = SkipExponent(p, last, aDecimal, aGroup, ctx);
  if (end == first) return first;
  cls = TVkLWord::wcNumber;
  // For numbers, kind carries the character flags of the token's own extent, not one of the ok
  // values that the address and file recognizers give.
  kind = ComputeFlagsIn(first, end, false, ctx);
  return end;
}

const char16_t* NumberIn(const char16_t* first, const char16_t* last, char16_t aDecimal, TWordClass& cls,
                         uint16_t& kind, TScanContext* ctx) {
  const char16_t* end = first;
  // The "0x" prefix commits to hexadecimal: "0x1F" is read to its end, while "0x" with no
  // hexadecimal digit behind it is no match and does not fall back to the number 0.
  if (last - first >= 2 && first[0] == u'0' && (first[1] == u'x' || first[1] == u'X')) {
    end = SkipRun(ctx, rcHex, first + 2, last);
    if (end == first + 2) return first;
  } else {
    const char16_t* p = SkipRun(ctx, rcDigit, first, last);
    end = p;
    if (p < last && *p == aDecimal) {
      const char16_t* q = SkipRun(ctx, rcDigit, p + 1, last);
      if (q > p + 1) end = q;
      // p moves past the decimal character even when no digits follow, while end stays before it.
      // An exponent can still join on: "1.E5" is read to its end, but "1." ends after the "1".
      p = q;
    }
    // Without this condition a decimal character followed by an exponent, such as ".E5", would
    // pass as a number though it has no digits before the "E".
    if (end > first) {
      const char16_t* exponent = SkipExponent(p, last, aDecimal, 0, ctx);
      if (exponent != p) end = exponent;
    }
    if (end == first) return first;
  }
  cls = TVkLWord::wcNumber;
  kind = ComputeFlagsIn(first, end, false, ctx);
  return end;
}

// Needs at least two groups of digits joined by a ".", and then takes further groups and a number
// in parentheses: "1.2.3(45)" is read whole. end moves only over complete pieces, so "1.2." ends
// before its last "." and "1.2(x" before the "(".
const char16_t* VersionIn(const char16_t* first, const char16_t* last, TWordClass& cls, uint16_t& kind,
                          TScanContext* ctx) {
  const char16_t* p = SkipRun(ctx, rcDigit, first, last);
  if (p == first || p >= last || *p != u'.') return first;
  const char16_t* q = SkipRun(ctx, rcDigit, p + 1, last);
  if (q == p + 1) return first;
  const char16_t* end = q;
  while (end < last && *end == u'.') {
    q = SkipRun(ctx, rcDigit, end + 1, last);
    if (q == end + 1) break;
    end = q;
  }
  if (end < last && *end == u'(') {
    q = SkipRun(ctx, rcDigit, end + 1, last);
    if (q > end + 1 && q < last && *q == u')') end = q + 1;
  }
  cls = TVkLWord::wcOther;
  kind = TVkLWord::okVersion;
  return end;
}

// Walks scheme, user information, host, port, path, query and fragment in that order, with p as
// the only position. Without aWithScheme the text must start directly with user information or a
// host. A part that is present but malformed mostly returns first, so callers do not get a
// shortened address in its place.
const char16_t* UriIn(const char16_t* first, const char16_t* last, bool aWithScheme, TWordClass& cls,
                      uint16_t& kind, TScanContext* ctx) {
  const char16_t* p = first;
  bool authority = true;
  if (aWithScheme) {
    if (p >= last || !IsAsciiLetterC(*p)) return first;
    p = SkipRun(ctx, rcScheme, p + 1, last);
    if (p >= last || *p != u':') return first;
    ++p;
    // Only "//" after the scheme announces a host. Otherwise, as in "mailto:a", what follows is
    // read as a path, which then may not be empty.
    authority = last - p >= 2 && p[0] == u'/' && p[1] == u'/';
    if (authority) p += 2;
  }
  if (authority) {
    // User information: host characters and ":" up to an "@".
    if (p < last && *p != u'[') {
      // This run may swallow the host and port, since both consist of the same characters, so p
      // moves only when an "@" follows directly. For "a.com:80/x" the run takes "a.com:80" and
      // meets "/"; p stays at the "a", and the host and the port are read again separately below.
      const char16_t* q = SkipUnits(ctx, ucHostOrColon, p, last);
      if (q < last && *q == u'@') p = q + 1;
    }
    if (p < last && *p == u'[') {
      // Between the brackets only the kind of character is checked, hexadecimal digits and ":",
      // not the form of the address.
      const char16_t* q = SkipRun(ctx, rcHexOrColon, p + 1, last);
      if (q >= last || *q != u']') return first;
      p = q + 1;
    } else {
      const char16_t* q = SkipUnits(ctx, ucHost, p, last);
      if (q == p) return first;
      p = q;
    }
    if (p < last && *p == u':') {
      const char16_t* q = SkipRun(ctx, rcDigit, p + 1, last);
      if (q == p + 1) return first;
      p = q;
    }
  }
  bool hasPath = false;
  if (p < last) {
    // The path is the run of path characters and slashes from here. After an
    // authority it must begin with "/", and no segment may be empty unless
    // it reaches the end of the range: no "//" inside, no "/" directly before
    // a character that ends the path.
    if (authority && *p != u'/') return first;
    const char16_t* end = SkipUnits(ctx, ucPathOrSlash, p, last);
    if (authority) {
      const char16_t* doubleSlash = SkipRun(ctx, rcNoDoubleSlash, p, last);
      // Refuses a "//" only if both slashes lie inside the path. For the path "/a//" doubleSlash
      // is at 2 and end at 4, so 3 < 4 refuses it. If the second slash lies just outside the
      // range, doubleSlash + 1 equals end and the path passes. The run may also go on beyond end,
      // as it does not stop at characters foreign to a path.
      if (doubleSlash + 1 < end) return first;
      // end[-1] is inside the path here: with an authority the path begins with "/", which is in
      // the set, so end is past p.
      if (end[-1] == u'/' && end < last) return first;
    }
    hasPath = end > p;
    p = end;
  }
  // A scheme with nothing behind it, such as "x:", is not enough.
  if (!authority && !hasPath) return first;
  // Query and fragment may be empty. Both use the same set, which has "?" but not "#": a "#" ends
  // the query, and a second "#" ends the fragment.
  if (p < last && *p == u'?') p = SkipUnits(ctx, ucQuery, p + 1, last);
  if (p < last && *p == u'#') p = SkipUnits(ctx, ucQuery, p + 1, last);
  cls = TVkLWord::wcOther;
  kind = TVkLWord::okURI;
  return p;
}

const char16_t* EmailIn(const char16_t* first, const char16_t* last, TWordClass& cls, uint16_t& kind,
                        TScanContext* ctx) {
  const char16_t* at = SkipRun(ctx, rcNotAt, first, last);
  if (at == first || at >= last || *at != u'@') return first;
  const char16_t* dot = SkipRun(ctx, rcNotAtOrDot, at + 1, last);
  if (dot == at + 1 || dot >= last || *dot != u'.') return first;
  return UriIn(first, last, false, cls, kind, ctx);
}

const char16_t* WebHostIn(const char16_t* first, const char16_t* last, TWordClass& cls, uint16_t& kind,
                          TScanContext* ctx) {
  if (first >= last) return first;
  bool host;
  switch (*first) {
    case u'w': host = BeginsWith(first, last, u"www.") || BeginsWith(first, last, u"webmail."); break;
    case u'f': host = BeginsWith(first, last, u"ftp."); break;
    case u's': host = BeginsWith(first, last, u"smtp."); break;
    case u'm': host = BeginsWith(first, last, u"mail."); break;
    default: host = false; break;
  }
  return host ? UriIn(first, last, false, cls, kind, ctx) : first;
}

const char16_t* FileMaskIn(const char16_t* first, const char16_t* last, TWordClass& cls, uint16_t& kind,
                           TScanContext* ctx) {
  if (last - first < 3 || first[0] != u'*' || first[1] != u'.') return first;
  // The part after "*." has to begin with a letter or digit, so "*.*" is no match.
  const char16_t* end = SkipRun(ctx, rcLetterOrDigit, first + 2, last);
  if (end == first + 2) return first;
  cls = TVkLWord::wcOther;
  kind = TVkLWord::okFileName;
  return end;
}

const char16_t* ExtensionIn(const char16_t* first, const char16_t* last, TWordClass& cls, uint16_t& kind,
                            TScanContext* ctx) {
  if (last - first < 2 || first[0] != u'.') return first;
  const char16_t* end = SkipRun(ctx, rcLetterOrDigit, first + 1, last);
  if (end == first + 1) return first;
  cls = TVkLWord::wcOther;
  kind = TVkLWord::okExtension;
  return end;
}

const char16_t* EntityIn(const char16_t* first, const char16_t* last, TWordClass& cls, uint16_t& kind,
                         TScanContext* ctx) {
  if (last - first < 3 || first[0] != u'&') return first;
  const char16_t* p = first + 1;
  // The length test above makes this read safe for the bound: at least two code units follow the
  // "&".
  if (*p == u'#') {
    const char16_t* q = SkipRun(ctx, rcDigit, p + 1, last);
    if (q > p + 1) {
      p = q;
    } else if (p + 1 < last && p[1] == u'x') {
      q = SkipRun(ctx, rcHex, p + 2, last);
      if (q == p + 2) return first;
      p = q;
    } else {
      return first;
    }
  } else {
    // The name is a run of letters and digits, narrower than the names that SkipEntityReference
    // accepts inside tags, which may also hold "-", ".", ":" and "_".
    const char16_t* q = SkipRun(ctx, rcLetterOrDigit, p, last);
    if (q == p) return first;
    p = q;
  }
  // The ";" has to lie inside the range and belongs to the match; "&amp" alone is no entity.
  if (p >= last || *p != u';') return first;
  cls = TVkLWord::wcOther;
  kind = TVkLWord::okXMLEntity;
  return p + 1;
}

// Whether a code unit begins some sign of SymbolMappings.
bool BeginsSign(char16_t c) {
  // Has to list the first code unit of each text in SymbolMappings. SymbolIn leaves at once when
  // this returns false, so a sign added to the table but not here would not be found.
  switch (c) {
    case u'.': case u'<': case u'>': case u'=': case u'/': case u'-': case u'*': case u'+':
    case u'\u2260': case u'\u2264': case u'\u2265': case u'\u2248': case u'\u2261': case u'\u2215':
    case u'\u00F7': case u'\u2212': case u'\u2310': case u'\u00B1': case u'\u221E':
      return true;
    default:
      return false;
  }
}

// For each ASCII code unit, the SymbolMappings (as bits by index) whose text
// begins with it: a sign is tried only against those, still in list order.
std::array<uint32_t, 128> MakeSignIndex() {
  // Bit i stands for SymbolMappings[i], which is why SymbolIn asserts that the table has at most
  // 32 entries.
  std::array<uint32_t, 128> index{};
  for (size_t i = 0; i < SymbolMappings.size(); ++i)
    if (SymbolMappings[i].Text[0] < 128) index[SymbolMappings[i].Text[0]] |= 1u << i;
  return index;
}

const char16_t* SymbolIn(const char16_t* first, const char16_t* last, TWordClass& cls, uint16_t& kind) {
  if (first >= last || !BeginsSign(*first)) return first;
  static_assert(SymbolMappings.size() <= 32);
  if (*first < 128) {
    static const std::array<uint32_t, 128> index = MakeSignIndex();
    // Takes the lowest set bit first and then clears it, which keeps the list order, where "<>"
    // and "<=" come before "<". For "<=" the bits are 1, 2 and 6: entry 1 fails, entry 2 matches,
    // and the result is two code units on.
    for (uint32_t bits = index[*first]; bits != 0; bits &= bits - 1) {
      const TMapping& mapping = SymbolMappings[static_cast<size_t>(std::countr_zero(bits))];
      if (BeginsWith(first, last, mapping.Text)) {
        cls = TVkLWord::wcSymbol;
        kind = mapping.Value;
        return first + mapping.Text.size();
      }
    }
    // Reached by a "." that does not begin "...": it starts a sign of the table but is none by
    // itself.
    return first;
  }
  for (const TMapping& mapping : SymbolMappings) {
    if (mapping.Text[0] == *first && BeginsWith(first, last, mapping.Text)) {
      cls = TVkLWord::wcSymbol;
      kind = mapping.Value;
      return first + mapping.Text.size();
    }
  }
  return first;
}

// ---------------------------------------------------------------------------
// Tags

inline bool IsTagWhite(char16_t c) { return HasBit(CharTable(), c, cbWhite); }
inline bool IsNameStart(char16_t c) { return HasBit(CharTable(), c, cbLetter) || c == u':' || c == u'_'; }
inline bool IsNameChar(char16_t c) {
  return HasBit(CharTable(), c, cbLetterOrDigit) || c == u'-' || c == u'.' || c == u':' || c == u'_';
}
// No end is passed to this function or to SkipName. They stop at the first code unit outside the
// class, so the text must end with one, and MatchTag needs a text that ends with U+0000.
inline const char16_t* SkipTagWhite(const char16_t* p) {
  while (IsTagWhite(*p)) ++p;
  return p;
}
inline const char16_t* SkipName(const char16_t* p) {
  while (IsNameChar(*p)) ++p;
  return p;
}

// An entity reference at "&": the position after its ";", or null.
const char16_t* SkipEntityReference(const char16_t* p) {
  ++p;
  if (*p == u'#') {
    ++p;
    const char16_t* start;
    if (*p == u'x') {
      start = ++p;
      while (IsHexC(*p)) ++p;
    } else {
      start = p;
      while (IsDigitC(*p)) ++p;
    }
    // "&#;" and "&#x;" have no digits and are refused.
    if (p == start) return nullptr;
  } else {
    if (!IsNameStart(*p)) return nullptr;
    p = SkipName(p);
  }
  return *p == u';' ? p + 1 : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// Scanning context

namespace Detail {

int32_t GAccelerationThreshold = 64;
// Ranges strictly longer than the threshold use the context, so with the initial 64 a word of 65
// code units is the first to do so. Negative values become 0, which sends even one code unit
// there.
void SetAccelerationThreshold(int32_t aThreshold) { GAccelerationThreshold = std::max(aThreshold, 0); }

namespace {

// The rank tables answer "does [from, to) hold a code unit of this kind" in
// constant time: set bits per 64 code units, with the count before each word.
struct TRank {
  std::vector<uint64_t> Bits;
  std::vector<uint32_t> Before;
  void Build(std::vector<uint64_t> aBits) {
    Bits = std::move(aBits);
    // Before[w] is the number of set bits in all words before w, so a count up to a position needs
    // one look-up and one popcount.
    Before.resize(Bits.size());
    uint32_t count = 0;
    for (size_t w = 0; w < Bits.size(); ++w) {
      Before[w] = count;
      count += static_cast<uint32_t>(std::popcount(Bits[w]));
    }
  }
  // Counts the set bits before aPos, not the one at it. For 70 that is Before[1] plus the six
  // lowest bits of word 1. A position that is a multiple of 64 reads the word that starts there
  // with an empty mask, so the table must have a word even for the position at the text's end.
  uint32_t Rank(int32_t aPos) const {
    const size_t word = static_cast<size_t>(aPos) >> 6;
    const uint64_t mask = (uint64_t{1} << (aPos & 63)) - 1;
    return Before[word] + static_cast<uint32_t>(std::popcount(Bits[word] & mask));
  }
  bool Any(int32_t aFrom, int32_t aTo) const { return aTo > aFrom && Rank(aTo) > Rank(aFrom); }
};

// The kinds up to rkOther mirror the flag values in TCharInfo. rkNotHex and rkNotDigit are stored
// negated because TRank can only tell whether something occurs: a range is all hexadecimal when it
// holds no code unit of rkNotHex.
enum { rkLower, rkUpper, rkDigit, rkPunct, rkSeparator, rkSymbol, rkOther, rkNotHex, rkNotDigit, rkCount };

}  // namespace

// A vector in Runs or Units stays empty until its class is first asked for. Then it has one entry
// for each position and one for the text's end: the end of the run that starts there, or -1 while
// unknown. Path is working space of UnitsEnd, kept here so that its storage is reused.
struct TScanContext::TMemo {
  std::vector<int32_t> Runs[rcCount];
  std::vector<int32_t> Units[ucCount];
  std::vector<int32_t> Path;
  bool RanksBuilt = false;
  TRank Ranks[rkCount];
};

// Defined here, where TMemo is complete, because the unique_ptr member needs the full type to
// delete it.
TScanContext::TScanContext() = default;
TScanContext::~TScanContext() = default;

void TScanContext::Reset(const char16_t* aText, int32_t aLength) {
  // Only the pointer is kept, so the text must stay alive and unchanged as long as the context is
  // used for it. The memo has to go with the old text, since its entries are positions in that
  // text.
  FText = aText;
  FLength = aLength;
  FMemo.reset();
}

TScanContext::TMemo& TScanContext::Memo() {
  if (!FMemo) FMemo = std::make_unique<TMemo>();
  return *FMemo;
}

// Scans from aPos until the class ends or a position with a known end is met, then stores the
// result for all positions passed. A position is thus scanned as part of a run once per class,
// however many calls start inside that run. In "ab12c", asking for digits at 2 stores 4 at
// positions 2, 3 and 4, and a later call at 3 answers at once.
const char16_t* TScanContext::RunEnd(TRunClass aClass, const char16_t* aPos) {
  std::vector<int32_t>& memo = Memo().Runs[aClass];
  // The extra entry serves a run that reaches, or a question that starts at, the end of the text.
  if (memo.empty()) memo.assign(static_cast<size_t>(FLength) + 1, -1);
  const int32_t start = static_cast<int32_t>(aPos - FText);
  if (memo[start] >= 0) return FText + memo[start];
  int32_t j = start;
  while (j < FLength && memo[j] < 0 && InRun(aClass, FText + j)) ++j;
  const int32_t end = (j < FLength && memo[j] >= 0) ? memo[j] : j;
  for (int32_t k = start; k < j; ++k) memo[k] = end;
  // The scan stopped here on its own, so the run that starts at j is empty and ends at j. When it
  // stopped at a known entry instead, that entry is already right.
  if (end == j) memo[j] = j;
  return FText + end;
}

// Works like RunEnd, but a unit can be three code units wide, so the starting positions visited
// are collected in Path and only these get the result. Positions inside an escape stay at -1 until
// a call starts there. For host units in "a%41/" the path is 0, 1, 4 and all three receive 4.
const char16_t* TScanContext::UnitsEnd(TUnitClass aClass, const char16_t* aPos) {
  TMemo& m = Memo();
  std::vector<int32_t>& memo = m.Units[aClass];
  if (memo.empty()) memo.assign(static_cast<size_t>(FLength) + 1, -1);
  const int32_t start = static_cast<int32_t>(aPos - FText);
  if (memo[start] >= 0) return FText + memo[start];
  m.Path.clear();
  int32_t j = start;
  int32_t end;
  for (;;) {
    if (j >= FLength) {
      end = j;
      break;
    }
    if (memo[j] >= 0) {
      end = memo[j];
      break;
    }
    m.Path.push_back(j);
    const char16_t* p = FText + j;
    if (InUnitSet(aClass, *p)) {
      j += 1;
    } else if (*p == u'%' && IsHexC(p[1]) && IsHexC(p[2])) {
      // The two digits were tested in order, and U+0000 is no hexadecimal digit, so neither the
      // look-ahead nor this step can go beyond the end of the text.
      j += 3;
    } else {
      end = j;
      break;
    }
  }
  for (int32_t k : m.Path) memo[k] = end;
  return FText + end;
}

// The first call builds the rank tables for the whole text, and later calls only compare counts.
// The result must agree with ComposeFlags and ApostropheFlags, which describe the same rules for a
// direct scan; a change to one needs the other.
uint16_t TScanContext::Flags(const char16_t* aFirst, const char16_t* aLast, bool aApostrophesJoined) {
  if (aLast <= aFirst) return 0;
  TMemo& m = Memo();
  if (!m.RanksBuilt) {
    // One word more than the full ones, so that Rank can be asked for FLength even when it is a
    // multiple of 64.
    const size_t words = static_cast<size_t>(FLength) / 64 + 1;
    std::vector<uint64_t> bits[rkCount];
    for (auto& b : bits) b.assign(words, 0);
    const TCharInfo* table = CharTable();
    for (int32_t i = 0; i < FLength; ++i) {
      const TCharInfo& info = table[FText[i]];
      const uint64_t bit = uint64_t{1} << (i & 63);
      const size_t w = static_cast<size_t>(i) >> 6;
      int kind = -1;
      switch (info.Flag) {
        case TVkLWord::cfLower: kind = rkLower; break;
        case TVkLWord::cfCapitalized: kind = rkUpper; break;
        case TVkLWord::cfDigit: kind = rkDigit; break;
        case TVkLWord::cfPunctuation: kind = rkPunct; break;
        case TVkLWord::cfSeparator: kind = rkSeparator; break;
        case TVkLWord::cfSymbol: kind = rkSymbol; break;
        case TVkLWord::cfOther: kind = rkOther; break;
        default: break;
      }
      if (kind >= 0) bits[kind][w] |= bit;
      if (!(info.Bits & cbHex)) bits[rkNotHex][w] |= bit;
      if (!(info.Bits & cbDigit)) bits[rkNotDigit][w] |= bit;
    }
    for (int k = 0; k < rkCount; ++k) m.Ranks[k].Build(std::move(bits[k]));
    m.RanksBuilt = true;
  }
  const TRank* ranks = m.Ranks;
  const int32_t a = static_cast<int32_t>(aFirst - FText);
  const int32_t b = static_cast<int32_t>(aLast - FText);
  uint16_t flags = 0;
  // A capital counts differently by position: as cfCapitalized at the start, as cfUpper from the
  // second code unit on. "Abc" gets cfCapitalized and cfLower, "ABC" gets cfCapitalized and
  // cfUpper. Hence the search for capitals below starts at a + 1.
  if (CharTable()[*aFirst].Flag == TVkLWord::cfCapitalized) flags |= TVkLWord::cfCapitalized;
  if (ranks[rkUpper].Any(a + 1, b)) flags |= TVkLWord::cfUpper;
  if (ranks[rkLower].Any(a, b)) flags |= TVkLWord::cfLower;
  if (ranks[rkDigit].Any(a, b)) flags |= TVkLWord::cfDigit;
  if (ranks[rkPunct].Any(a, b)) flags |= TVkLWord::cfPunctuation;
  if (ranks[rkSeparator].Any(a, b)) flags |= TVkLWord::cfSeparator;
  if (ranks[rkSymbol].Any(a, b)) flags |= TVkLWord::cfSymbol;
  if (ranks[rkOther].Any(a, b)) flags |= TVkLWord::cfOther;
  // "1F" has no code unit outside the hexadecimal digits and one that is no decimal digit, so it
  // gets both flags. "12" fails the second test and "1G" the first.
  if (!ranks[rkNotHex].Any(a, b) && ranks[rkNotDigit].Any(a, b)) flags |= TVkLWord::cfHexa | TVkLWord::cfXDigit;
  if (aApostrophesJoined && b - a > 2 && (aFirst[1] == u'\'' || aFirst[1] == u'\u2019') &&
      !ranks[rkLower].Any(a + 2, b))
    flags |= TVkLWord::cfUpperApostrophed;
  return flags;
}

// ---------------------------------------------------------------------------
// Classify and SetFlags

const char16_t* ClassifyIn(const char16_t* aFirst, const char16_t* aLast, TVkLWord::TWordClass& aClass,
                           uint16_t& aFlags, bool aApostrophesJoined, TScanContext* aContext,
                           uint16_t* aCharFlags, bool aTurkishRules) {
  // The context only serves ranges of the text it was reset to. For other texts, and for short
  // ranges, ctx is null and everything below scans directly, with the same results.
  TScanContext* ctx =
      aContext && aLast - aFirst > GAccelerationThreshold && aContext->Covers(aFirst, aLast) ? aContext : nullptr;
  const uint16_t flags = ComputeFlagsIn(aFirst, aLast, aApostrophesJoined, ctx);
  // When nothing is recognized, aFlags keeps these character flags and aClass keeps the caller's
  // value. aCharFlags receives them in either case, since a match overwrites aFlags.
  aFlags = flags;
  if (aCharFlags) *aCharFlags = flags;
  if (aFirst >= aLast) return aFirst;
  // Equality, not a bit test: the range holds digits and nothing else, so the recognizers need not
  // run.
  if (flags == TVkLWord::cfDigit) {
    aClass = TVkLWord::wcNumber;
    return aLast;
  }
  if (aLast - aFirst == 1) {
    // One code unit that is no digit: no number, address, mask, entity or
    // extension is that short; only a sign can be.
    if (flags & (TVkLWord::cfPunctuation | TVkLWord::cfSymbol)) {
      TWordClass cls = aClass;
      uint16_t kind = 0;
      const char16_t* t = SymbolIn(aFirst, aLast, cls, kind);
      if (t > aFirst) {
        aClass = cls;
        aFlags = kind;
        return t;
      }
    }
    return aFirst;
  }
  const char16_t* first = aFirst;
  const char16_t* last = aLast;
  TWordClass cls = aClass;
  uint16_t kind = 0;
  const char16_t* t;
  // Recognizers write cls and kind even for a match that is then turned down because of where it
  // ends. Only this step hands them to the caller.
  auto accept = [&](const char16_t* aEnd) {
    aClass = cls;
    aFlags = kind;
    return aEnd;
  };
  // A position inside the range that holds a break character.
  auto breakAt = [&](const char16_t* p) { return p > first && p < last && IsBreakChar(*p); };

  // The order runs from the strictest form to the loosest, and a number that stops before another
  // "." is turned down so that a later form can try. For "1.2.3" IPv4In lacks a group, the number
  // forms stop at a "." or fail, and VersionIn takes it whole.
  if (IsDigitC(*first) || ((flags & TVkLWord::cfDigit) && (flags & TVkLWord::cfPunctuation))) {
    t = IPv4In(first, last, cls, kind, ctx);
    if (t == last || breakAt(t)) return accept(t);
    t = GroupedNumberIn(first, last, u'.', u',', cls, kind, ctx);
    if (t == last || (breakAt(t) && *t != u'.' && *t != u',')) return accept(t);
    // The same form with the separators exchanged. "1.234,5" stopped at the "," in the first
    // attempt and was turned down; here "." groups, "," is the decimal character and the whole
    // range matches.
    t = GroupedNumberIn(first, last, u',', u'.', cls, kind, ctx);
    if (t == last || (breakAt(t) && *t != u'.' && *t != u',')) return accept(t);
    t = NumberIn(first, last, u'.', cls, kind, ctx);
    // Unlike above, a "," may follow here if it is a break character, so a number in front of a
    // comma can be split off once the grouped forms have failed.
    if (t == last || (breakAt(t) && *t != u'.')) return accept(t);
    t = NumberIn(first, last, u',', cls, kind, ctx);
    if (t == last || (breakAt(t) && *t != u'.')) return accept(t);
    t = VersionIn(first, last, cls, kind, ctx);
    if (t == last || breakAt(t)) return accept(t);
  }
  if (flags & TVkLWord::cfPunctuation) {
    // A URI with a scheme needs a ":", a mail address an "@", a host name
    // without "www." a "."; on a short range, one look says which may match
    // (a long one is read through the context instead, once).
    bool colon = true, at = true, dot = true;
    if (!ctx) {
      colon = at = dot = false;
      for (const char16_t* p = first; p < last; ++p) {
        const char16_t c = *p;
        colon |= c == u':';
        at |= c == u'@';
        dot |= c == u'.';
      }
    }
    if (colon) {
      t = UriIn(first, last, true, cls, kind, ctx);
      if (t == last || breakAt(t)) return accept(t);
    }
    if (at) {
      t = EmailIn(first, last, cls, kind, ctx);
      if (t == last || breakAt(t)) return accept(t);
    }
    t = WebHostIn(first, last, cls, kind, ctx);
    if (t == last || breakAt(t)) return accept(t);
    if (aTurkishRules && dot) {
      // A host name without "www.", with what follows it as a URI (port, path).
      t = MatchHostName(first, last);
      if (t > first) {
        if (t < last && (*t == u':' || *t == u'/')) {
          // Reads again from the start, now with port and path. If that fails it returns first,
          // which is not past t, and the plain host name stands.
          const char16_t* uri = UriIn(first, last, false, cls, kind, ctx);
          if (uri > t) t = uri;
        }
        // Set by hand because MatchHostName reports only an end, and UriIn may not have run or
        // matched.
        cls = TVkLWord::wcOther;
        kind = TVkLWord::okURI;
        if (t == last || breakAt(t)) return accept(t);
      }
    }
    // Has to come before SymbolIn, which would take the "*" of "*.txt" as a multiplication sign.
    t = FileMaskIn(first, last, cls, kind, ctx);
    if (t == last || breakAt(t)) return accept(t);
    t = EntityIn(first, last, cls, kind, ctx);
    // An entity ends with its own ";" and a sign has a fixed length, so unlike the other forms
    // they are accepted whatever follows.
    if (t > first) return accept(t);
    t = ExtensionIn(first, last, cls, kind, ctx);
    if (t == last || breakAt(t)) return accept(t);
  }
  if (flags & (TVkLWord::cfPunctuation | TVkLWord::cfSymbol)) {
    t = SymbolIn(first, last, cls, kind);
    if (t > first) return accept(t);
  }
  return first;
}

void SetFlagsIn(TVkLWord& aWord, const char16_t* aSegment, TScanContext* aContext,
                const char16_t** aClassified) {
  aWord.FFlags = 0;
  const char16_t* first = aSegment + aWord.FPos;
  const char16_t* last = first + aWord.FLen;
  switch (aWord.FClass) {
    case TVkLWord::wcWhiteSpace:
      aWord.FFlags = WhiteSpaceFlags(first, last);
      break;
    case TVkLWord::wcWord: {
      const bool apostrophes =
          aWord.FWordList && aWord.FWordList->Options().Contains(TVkLWordList::opNonBreakableApostrophes);
      const bool turkish = aWord.FWordList && aWord.FWordList->Options().Contains(TVkLWordList::opTurkishRules);
      TWordClass cls = TVkLWord::wcWord;
      uint16_t flags = 0, charFlags = 0;
      const char16_t* end = ClassifyIn(first, last, cls, flags, apostrophes, aContext, &charFlags, turkish);
      // Only a token that fills the word changes its class. Otherwise the word stays a word with
      // its character flags, and the caller can learn through aClassified where the recognized
      // part ended.
      if (end == last) {
        aWord.FClass = cls;
        aWord.FFlags = flags;
      } else {
        aWord.FFlags = charFlags;
      }
      if (turkish && aWord.FClass == TVkLWord::wcWord && (aWord.FFlags & TVkLWord::cfPunctuation) &&
          aWord.FLen <= 64) {
        // An accelerator marker is no character of the word: the flags are
        // those of the word without it, so that it is neither split nor skipped.
        const std::u16string_view text(first, static_cast<size_t>(aWord.FLen));
        // A cheap look first: AcceleratorIndex is called only for words that hold one of the two
        // characters.
        const bool markers = text.find_first_of(u"&_") != std::u16string_view::npos;
        const int32_t marker = markers ? AcceleratorIndex(text) : -1;
        if (marker >= 0) {
          char16_t plain[64];
          std::copy(text.begin(), text.begin() + marker, plain);
          // Closes the gap left by the marker. For "&File" with the marker at 0, plain holds
          // "File" and its flags are computed over four code units. The limit of 64 on FLen keeps
          // the copy inside the buffer.
          std::copy(text.begin() + marker + 1, text.end(), plain + marker);
          // No context here, because plain is a copy and not part of the text that a context
          // covers.
          aWord.FFlags = static_cast<uint16_t>(ComputeFlagsIn(plain, plain + aWord.FLen - 1, apostrophes, nullptr) |
                                               TVkLWord::cfAccelerator);
        }
      }
      if (aClassified) *aClassified = end;
      break;
    }
    case TVkLWord::wcSymbol: {
      TWordClass cls = TVkLWord::wcSymbol;
      uint16_t kind = 0;
      // The flag is set only if the sign fills the word. The second condition excludes an empty
      // word, where SymbolIn returns first, which then equals last.
      if (SymbolIn(first, last, cls, kind) == last && last > first) aWord.FFlags = kind;
      break;
    }
    default:
      break;
  }
}

void SetBreakFlags(TVkLWord& aWord, char16_t aUnit) {
  // As ClassifyIn on one code unit: its flag, or the sign it makes alone. The
  // accelerator rule of SetFlagsIn needs an "&" or "_".
  aWord.FClass = TVkLWord::wcWord;
  aWord.FFlags = CharTable()[aUnit].Flag;
  if (aUnit < 128) {
    // The first sign of one code unit in list order, by code unit, plus one.
    static const std::array<uint16_t, 128> signs = [] {
      std::array<uint16_t, 128> table{};
      // Values are stored plus one so that 0 can mean no sign. Only texts of one code unit count,
      // so "." gets no entry from "..." and stays a word, as it does in ClassifyIn.
      for (const TMapping& mapping : SymbolMappings)
        if (mapping.Text.size() == 1 && mapping.Text[0] < 128 && table[mapping.Text[0]] == 0)
          table[mapping.Text[0]] = static_cast<uint16_t>(mapping.Value + 1);
      return table;
    }();
    if (signs[aUnit] != 0) {
      aWord.FClass = TVkLWord::wcSymbol;
      aWord.FFlags = static_cast<uint16_t>(signs[aUnit] - 1);
    }
    return;
  }
  if (aWord.FFlags & (TVkLWord::cfPunctuation | TVkLWord::cfSymbol)) {
    TWordClass cls = TVkLWord::wcWord;
    uint16_t kind = 0;
    // aUnit serves as a range of one code unit, so any sign found fills it.
    if (SymbolIn(&aUnit, &aUnit + 1, cls, kind) != &aUnit) {
      aWord.FClass = cls;
      aWord.FFlags = kind;
    }
  }
}

}  // namespace Detail

// ---------------------------------------------------------------------------
// Public entry points

const char16_t* Classify(const char16_t* aFirst, const char16_t* aLast, TVkLWord::TWordClass& aClass,
                         uint16_t& aFlags, bool aApostrophesJoined, bool aTurkishRules) {
  return ClassifyIn(aFirst, aLast, aClass, aFlags, aApostrophesJoined, nullptr, nullptr, aTurkishRules);
}

// The Match functions from here to MatchSymbol run the same recognizers as ClassifyIn, without a
// context. They return aFirst for no match, and then leave aClass and the kind as they were.
const char16_t* MatchIPv4(const char16_t* aFirst, const char16_t* aLast, TVkLWord::TWordClass& aClass,
                          uint16_t& aKind) {
  return IPv4In(aFirst, aLast, aClass, aKind, nullptr);
}

const char16_t* MatchGroupedNumber(const char16_t* aFirst, const char16_t* aLast, char16_t aDecimal,
                                   char16_t aGroup, TVkLWord::TWordClass& aClass, uint16_t& aKind) {
  return GroupedNumberIn(aFirst, aLast, aDecimal, aGroup, aClass, aKind, nullptr);
}

const char16_t* MatchNumber(const char16_t* aFirst, const char16_t* aLast, char16_t aDecimal,
                            TVkLWord::TWordClass& aClass, uint16_t& aKind) {
  return NumberIn(aFirst, aLast, aDecimal, aClass, aKind, nullptr);
}

const char16_t* MatchVersion(const char16_t* aFirst, const char16_t* aLast, TVkLWord::TWordClass& aClass,
                             uint16_t& aKind) {
  return VersionIn(aFirst, aLast, aClass, aKind, nullptr);
}

const char16_t* MatchURI(const char16_t* aFirst, const char16_t* aLast, bool aWithScheme,
                         TVkLWord::TWordClass& aClass, uint16_t& aKind) {
  return UriIn(aFirst, aLast, aWithScheme, aClass, aKind, nullptr);
}

const char16_t* MatchEmail(const char16_t* aFirst, const char16_t* aLast, TVkLWord::TWordClass& aClass,
                           uint16_t& aKind) {
  return EmailIn(aFirst, aLast, aClass, aKind, nullptr);
}

const char16_t* MatchWebHost(const char16_t* aFirst, const char16_t* aLast, TVkLWord::TWordClass& aClass,
                             uint16_t& aKind) {
  return WebHostIn(aFirst, aLast, aClass, aKind, nullptr);
}

const char16_t* MatchFileMask(const char16_t* aFirst, const char16_t* aLast, TVkLWord::TWordClass& aClass,
                              uint16_t& aKind) {
  return FileMaskIn(aFirst, aLast, aClass, aKind, nullptr);
}

const char16_t* MatchExtension(const char16_t* aFirst, const char16_t* aLast, TVkLWord::TWordClass& aClass,
                               uint16_t& aKind) {
  return ExtensionIn(aFirst, aLast, aClass, aKind, nullptr);
}

const char16_t* MatchEntity(const char16_t* aFirst, const char16_t* aLast, TVkLWord::TWordClass& aClass,
                            uint16_t& aKind) {
  return EntityIn(aFirst, aLast, aClass, aKind, nullptr);
}

const char16_t* MatchSymbol(const char16_t* aFirst, const char16_t* aLast, TVkLWord::TWordClass& aClass,
                            uint16_t& aKind) {
  return SymbolIn(aFirst, aLast, aClass, aKind);
}

bool MatchEnclosure(const char16_t* aFirst, const char16_t* aLast, int32_t& aLen) {
  const std::ptrdiff_t length = aLast - aFirst;
  for (size_t i = 0; i < OpeningDelimiters.size(); ++i) {
    const std::u16string_view opening = OpeningDelimiters[i];
    const std::u16string_view closing = ClosingDelimiters[i];
    const auto n = static_cast<std::ptrdiff_t>(opening.size());
    if (2 * n >= length) return false;
    if (BeginsWith(aFirst, aLast, opening)) {
      // The opening and closing texts of a pair have equal lengths and the range is longer than
      // both together, so this stays inside it and the two cannot overlap.
      if (std::equal(closing.begin(), closing.end(), aLast - closing.size())) {
        aLen = static_cast<int32_t>(n);
        return true;
      }
      // No later entry begins with the same code unit, so the search can end. After a longer
      // opening it goes on: "(*abc)" fails with "*)" but matches as "(" and ")", and aLen becomes
      // 1.
      if (n == 1) return false;
    }
  }
  return false;
}

// Reads one start, end or empty-element tag and returns the position after its ">", or aPos if the
// tag is malformed. It takes no end: the U+0000 at the end of the text has to stop the scan.
const char16_t* MatchTag(const char16_t* aPos) {
  const char16_t* p = aPos;
  if (*p != u'<') return aPos;
  ++p;
  if (*p == u'/') {
    ++p;
    if (!IsNameStart(*p)) return aPos;
    // An end tag may have white space after its name, but no attributes.
    p = SkipTagWhite(SkipName(p));
    return *p == u'>' ? p + 1 : aPos;
  }
  if (!IsNameStart(*p)) return aPos;
  p = SkipName(p);
  for (;;) {
    // Each attribute needs white space before it. In <a b="1"c="2"> the loop ends at the "c",
    // which is not ">", and the tag is refused.
    if (!IsTagWhite(*p)) break;
    const char16_t* q = SkipTagWhite(p);
    if (!IsNameStart(*q)) break;  // the white space before "/" or ">"
    q = SkipTagWhite(SkipName(q));
    // An attribute must have a value, and the value must be in quotes.
    if (*q != u'=') return aPos;
    q = SkipTagWhite(q + 1);
    const char16_t quote = *q;
    if (quote != u'"' && quote != u'\'') return aPos;
    ++q;
    while (*q != quote) {
      // The test for U+0000 keeps an unclosed quote from running past the text. A ">" or the other
      // kind of quote is allowed inside a value.
      if (*q == 0 || *q == u'<') return aPos;
      if (*q == u'&') {
        // Skips the whole reference; an "&" that begins none refuses the tag.
        q = SkipEntityReference(q);
        if (!q) return aPos;
      } else {
        ++q;
      }
    }
    p = q + 1;
  }
  p = SkipTagWhite(p);
  // The "/" has to stand directly before the ">": "<br />" passes, "<br / >" does not.
  if (*p == u'/') ++p;
  return *p == u'>' ? p + 1 : aPos;
}

void TVkLWord::SetFlags(const std::u16string& aSegment) {
  const int64_t size = static_cast<int64_t>(aSegment.size());
  // Works on a copy so that the word keeps its own position and length, even where they do not fit
  // the segment; only the class and flags are copied back.
  TVkLWord probe = *this;
  probe.FPos = static_cast<int32_t>(std::clamp<int64_t>(FPos, 0, size));
  // The sum is formed in 64 bits, as position plus length could overflow 32. In a segment of 5,
  // position 3 with length 10 gives an end of 5 and a length of 2; position -2 with length 4 gives
  // position 0 and length 2. A negative length counts as 0.
  probe.FLen = static_cast<int32_t>(
      std::clamp<int64_t>(static_cast<int64_t>(FPos) + std::max(FLen, 0), probe.FPos, size) - probe.FPos);
  SetFlagsIn(probe, aSegment.c_str(), nullptr);
  FClass = probe.FClass;
  FFlags = probe.FFlags;
}

}  // namespace Vesku::Lang
