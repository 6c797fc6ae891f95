// The special-words list: entries, ordinal order, the file reader and the
// look-ups the tokenizer uses.
#include <algorithm>
#include <array>

#include "lang/USegment.h"
#include "lang/USegmentInternal.h"
#include "lang/UTurkish.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/Unicode.h"

namespace Vesku::Lang {

using namespace Detail;

namespace {

// Entry text against a null-terminated key: negative, zero or positive as the
// entry sorts before, equal to or after the key (the key ends at its U+0000).
int CompareWithKey(const std::u16string& aEntry, const char16_t* aKey) {
  for (size_t i = 0; i < aEntry.size(); ++i) {
    const char16_t k = aKey[i];
    if (k == 0) return 1;
    if (aEntry[i] != k) return aEntry[i] < k ? -1 : 1;
  }
  return aKey[aEntry.size()] == 0 ? 0 : -1;
}

// True when the null-terminated key begins with aEntry.
bool KeyBeginsWith(const char16_t* aKey, const std::u16string& aEntry) {
  for (size_t i = 0; i < aEntry.size(); ++i)
    if (aKey[i] == 0 || aKey[i] != aEntry[i]) return false;
  return true;
}

struct TTypeName {
  std::u16string_view Name;
  uint16_t Type;
};
constexpr std::array<TTypeName, 7> kTypeNames = {{
    {u"Country", TVkLWord::okCountry},
    {u"Region", TVkLWord::okRegion},
    {u"City", TVkLWord::okCity},
    {u"Acronym", TVkLWord::okAcronym},
    {u"Name", TVkLWord::okName},
    {u"Organisation", TVkLWord::okOrganisation},
    {u"Product", TVkLWord::okProduct},
}};

// The first four code units of a text (zeros after its end), as one number
// whose order agrees with the ordinal order of texts.
uint64_t PackPrefix(const char16_t* aText, ptrdiff_t aLength) {
  uint64_t packed = 0;
  bool ended = false;
  for (ptrdiff_t i = 0; i < 4; ++i) {
    char16_t c = 0;
    if (!ended) {
      if (aLength >= 0) ended = i >= aLength;
      if (!ended) c = aText[i];
      if (aLength < 0 && c == 0) ended = true;
    }
    packed = (packed << 16) | c;
  }
  return packed;
}

// The start filter: a bit index for the first one to four code units of a
// text (aCount of them), each count hashed apart.
constexpr uint32_t kStartBits = 1u << 16;
constexpr uint32_t kLeadBits = 1u << 16;
constexpr int kStartUnits = 4;
inline uint32_t StartHash(const char16_t* aText, int aCount) {
  uint64_t key = 0;
  for (int i = 0; i < aCount; ++i) key |= static_cast<uint64_t>(aText[i]) << (16 * i);
  key = (key ^ static_cast<uint64_t>(aCount)) * 0x9E3779B97F4A7C15ull;
  return static_cast<uint32_t>((key ^ (key >> 29)) >> 48);
}
inline bool TestBit(const std::vector<uint64_t>& aBits, uint32_t aIndex) {
  return (aBits[aIndex >> 6] >> (aIndex & 63)) & 1u;
}

// Ordinal comparison of an entry with a text of known length.
int CompareWithText(const std::u16string& aEntry, std::u16string_view aText) {
  const int c = std::u16string_view(aEntry).compare(aText);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

char16_t AsciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

uint16_t TypeOfName(std::u16string_view aField) {
  for (const TTypeName& t : kTypeNames) {
    if (t.Name.size() == aField.size() &&
        std::equal(aField.begin(), aField.end(), t.Name.begin(),
                   [](char16_t a, char16_t b) { return AsciiLower(a) == AsciiLower(b); }))
      return t.Type;
  }
  return 0;
}

char16_t OneOf(std::u16string_view aField, std::u16string_view aAllowed) {
  return aField.size() == 1 && aAllowed.find(aField[0]) != std::u16string_view::npos ? aField[0] : 0;
}

std::u16string DecodeUtf16(std::string_view aBytes, bool aBigEndian) {
  std::u16string text;
  text.reserve(aBytes.size() / 2);
  // A final odd byte is not a code unit; reading ends before it.
  for (size_t i = 0; i + 1 < aBytes.size(); i += 2) {
    const auto b0 = static_cast<unsigned char>(aBytes[i]);
    const auto b1 = static_cast<unsigned char>(aBytes[i + 1]);
    text.push_back(static_cast<char16_t>(aBigEndian ? (b0 << 8) | b1 : (b1 << 8) | b0));
  }
  return text;
}

// The file's text in the encoding its byte-order mark names (the mark
// removed), or in the system's ANSI code page.
std::u16string DecodeFile(std::string_view aBytes) {
  if (aBytes.size() >= 3 && aBytes.substr(0, 3) == "\xEF\xBB\xBF") return Platform::FromUtf8(aBytes.substr(3));
  if (aBytes.size() >= 2 && aBytes.substr(0, 2) == "\xFF\xFE") return DecodeUtf16(aBytes.substr(2), false);
  if (aBytes.size() >= 2 && aBytes.substr(0, 2) == "\xFE\xFF") return DecodeUtf16(aBytes.substr(2), true);
  return Platform::DecodeCodePage(Platform::AnsiCodePage(), aBytes);
}

std::u16string_view Trim(std::u16string_view aLine) {
  size_t first = 0, last = aLine.size();
  while (first < last && aLine[first] <= u' ') ++first;
  while (last > first && aLine[last - 1] <= u' ') --last;
  return aLine.substr(first, last - first);
}

}  // namespace

// ---------------------------------------------------------------------------
// TVkLSpecialWord

TVkLSpecialWord::TVkLSpecialWord(std::u16string aText, uint16_t aType, char16_t aGender, char16_t aNumber)
    : FText(std::move(aText)), FType(aType), FGender(aGender), FNumber(aNumber) {}

std::u16string_view TVkLSpecialWord::LeadingWord() const {
  const TCharInfo* table = CharTable();
  size_t n = 0;
  while (n < FText.size() && HasBit(table, FText[n], cbLetterOrDigit)) ++n;
  return std::u16string_view(FText).substr(0, n);
}

int TVkLSpecialWordComparer::Compare(const TVkLSpecialWord& aLeft, const TVkLSpecialWord& aRight) {
  const int c = aLeft.FText.compare(aRight.FText);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// ---------------------------------------------------------------------------
// TVkLSpecialWordList

TVkLSpecialWordList::TVkLSpecialWordList(const std::string& aFileName) {
  if (!aFileName.empty()) LoadFromFile(aFileName, false);
}

TVkLSpecialWordList::TVkLSpecialWordList(const std::u16string& aFileName)
    : TVkLSpecialWordList(Platform::ToUtf8(aFileName)) {}

void TVkLSpecialWordList::LoadFromFile(const std::u16string& aFileName, bool aIsAddendum) {
  LoadFromFile(Platform::ToUtf8(aFileName), aIsAddendum);
}

void TVkLSpecialWordList::LoadFromFile(const std::string& aFileName, bool aIsAddendum) {
  if (aFileName.empty() || !Platform::FileExists(aFileName)) return;
  if (!aIsAddendum) Clear();
  const std::optional<std::string> bytes = Platform::ReadFile(aFileName);
  if (!bytes)
    throw std::runtime_error("Cannot open file \"" + aFileName + "\". " + Platform::LastErrorText());
  try {
    const std::u16string text = DecodeFile(*bytes);
    const std::u16string_view all(text);
    size_t start = 0;
    while (start < all.size()) {
      size_t stop = all.find(u'\n', start);
      if (stop == std::u16string_view::npos) stop = all.size();
      const std::u16string_view line = Trim(all.substr(start, stop - start));
      start = stop + 1;
      if (line.empty() || line[0] == u'#') continue;

      // Text, type, gender, number; anything after a fourth TAB is ignored.
      std::array<std::u16string_view, 4> fields{};
      size_t from = 0;
      for (size_t f = 0; f < fields.size() && from <= line.size(); ++f) {
        size_t tab = line.find(u'\t', from);
        if (tab == std::u16string_view::npos) tab = line.size();
        fields[f] = line.substr(from, tab - from);
        from = tab + 1;
      }
      if (fields[0].empty()) continue;
      const uint16_t type = TypeOfName(fields[1]);
      const char16_t gender = OneOf(fields[2], u"FMN");
      const char16_t number = OneOf(fields[3], u"NPS");
      std::u16string entry(fields[0]);
      std::u16string upper = aIsAddendum    ? std::u16string()
                             : FTurkishCase ? TurkishUpperCase(entry)
                                            : Platform::UpperCase(entry);
      const bool twin = !aIsAddendum && upper != entry;
      FItems.push_back(std::make_unique<TVkLSpecialWord>(std::move(entry), type, gender, number));
      if (twin) FItems.push_back(std::make_unique<TVkLSpecialWord>(std::move(upper), type, gender, number));
      FPrefixes.clear();
      FFiltered = false;
    }
  } catch (const std::exception&) {
    // A failure after the first line ends reading; what was read stays.
  }
  Sort();
}

int32_t TVkLSpecialWordList::LowerBound(const char16_t* aKey, ptrdiff_t aKeyLength) const {
  auto less = [&](int32_t aIndex) {
    const std::u16string& entry = FItems[static_cast<size_t>(aIndex)]->FText;
    return aKeyLength < 0 ? CompareWithKey(entry, aKey) < 0
                          : CompareWithText(entry, std::u16string_view(aKey, static_cast<size_t>(aKeyLength))) < 0;
  };
  int32_t lo = 0, hi = Count();
  if (FPrefixes.size() == FItems.size()) {
    // Entries whose prefix sorts before the key's sort before the key, and
    // those whose prefix sorts after it after the key.
    const uint64_t prefix = PackPrefix(aKey, aKeyLength);
    lo = static_cast<int32_t>(std::lower_bound(FPrefixes.begin(), FPrefixes.end(), prefix) - FPrefixes.begin());
    hi = lo;
    while (hi < Count() && hi - lo < 8 && FPrefixes[static_cast<size_t>(hi)] == prefix) ++hi;
    if (hi - lo == 8)
      hi = static_cast<int32_t>(std::upper_bound(FPrefixes.begin() + hi, FPrefixes.end(), prefix) - FPrefixes.begin());
  }
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (less(mid)) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

bool TVkLSpecialWordList::Find(const char16_t* aText, int32_t& aPos) const {
  // Whatever Find returns begins the text.
  if (!MayBegin(aText)) return false;
  const int32_t count = Count();
  const int32_t lo = LowerBound(aText, -1);
  if (lo < count && CompareWithKey(FItems[static_cast<size_t>(lo)]->FText, aText) == 0) {
    aPos = lo;
    return true;
  }
  if (lo == 0) return false;
  // A text sorts directly after all of its beginnings: walk back from the
  // entry before the key while the entries share a first word.
  int32_t k = lo - 1;
  if (KeyBeginsWith(aText, FItems[static_cast<size_t>(k)]->FText)) {
    aPos = k;
    return true;
  }
  while (k > 0) {
    --k;
    const TVkLSpecialWord& entry = *FItems[static_cast<size_t>(k)];
    const std::u16string_view leading = entry.LeadingWord();
    if (leading.empty() || !FItems[static_cast<size_t>(k) + 1]->FText.starts_with(leading)) return false;
    if (KeyBeginsWith(aText, entry.FText)) {
      aPos = k;
      return true;
    }
  }
  return false;
}

bool TVkLSpecialWordList::BinarySearch(std::u16string_view aText, int32_t& aPos) const {
  aPos = LowerBound(aText.data(), static_cast<ptrdiff_t>(aText.size()));
  return aPos < Count() && FItems[static_cast<size_t>(aPos)]->FText == aText;
}

void TVkLSpecialWordList::Add(std::unique_ptr<TVkLSpecialWord> aWord) {
  if (aWord && !aWord->FText.empty()) {
    FItems.push_back(std::move(aWord));
    FPrefixes.clear();
    FFiltered = false;
  }
}

void TVkLSpecialWordList::Sort() {
  std::stable_sort(FItems.begin(), FItems.end(),
                   [](const std::unique_ptr<TVkLSpecialWord>& a, const std::unique_ptr<TVkLSpecialWord>& b) {
                     return TVkLSpecialWordComparer::Compare(*a, *b) < 0;
                   });
  FPrefixes.clear();
  FPrefixes.reserve(FItems.size());
  for (const auto& item : FItems)
    FPrefixes.push_back(PackPrefix(item->FText.data(), static_cast<ptrdiff_t>(item->FText.size())));
  FStartBits.assign(kStartBits / 64, 0);
  FFirstUnits.assign(0x10000 / 64, 0);
  FLeadBits.assign(kLeadBits / 64, 0);
  FEqualBits.assign(kLeadBits / 64, 0);
  for (const auto& item : FItems) {
    if (item->FText.empty()) continue;
    const auto count = static_cast<int>(std::min<size_t>(item->FText.size(), kStartUnits));
    const uint32_t bit = StartHash(item->FText.data(), count);
    FStartBits[bit >> 6] |= uint64_t{1} << (bit & 63);
    const char16_t first = item->FText[0];
    FFirstUnits[first >> 6] |= uint64_t{1} << (first & 63);
    const uint32_t lead = LeadHash(item->LeadingWord());
    FLeadBits[lead >> 6] |= uint64_t{1} << (lead & 63);
    const uint32_t equal = LeadHash(item->FText);
    FEqualBits[equal >> 6] |= uint64_t{1} << (equal & 63);
  }
  FFiltered = true;
}

bool TVkLSpecialWordList::MayBegin(const char16_t* aText) const {
  if (!FFiltered) return true;
  // An entry that begins the text has its first code unit, and one, two,
  // three, or four and more code units.
  if (aText[0] == 0 || !TestBit(FFirstUnits, aText[0])) return false;
  for (int count = 1; count <= kStartUnits; ++count) {
    if (TestBit(FStartBits, StartHash(aText, count))) return true;
    if (count < kStartUnits && aText[count] == 0) return false;
  }
  return false;
}

void TVkLSpecialWordList::Clear() {
  FItems.clear();
  FPrefixes.clear();
  FStartBits.clear();
  FFirstUnits.clear();
  FLeadBits.clear();
  FEqualBits.clear();
  FFiltered = false;
}

}  // namespace Vesku::Lang
