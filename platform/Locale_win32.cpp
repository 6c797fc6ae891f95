// The user locale's text services of Windows: CompareStringW and
// LCMapStringW with LOCALE_USER_DEFAULT, and the locale's number format.
#include "platform/Locale.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "platform/Win32.h"

namespace Platform {

namespace {

int Sign(int aValue) { return (aValue > 0) - (aValue < 0); }

const wchar_t* Units(std::u16string_view aText) { return reinterpret_cast<const wchar_t*>(aText.data()); }

int Collate(std::u16string_view a, std::u16string_view b) {
  const int order = CompareStringW(LOCALE_USER_DEFAULT, 0, Units(a), static_cast<int>(a.size()), Units(b),
                                   static_cast<int>(b.size()));
  if (order == CSTR_LESS_THAN) return -1;
  if (order == CSTR_GREATER_THAN) return 1;
  return Sign(a.compare(b));  // equal by collation (or not comparable): by code units
}

// LCMapStringW into a growing buffer; aFlags selects the mapping.
std::wstring Mapped(DWORD aFlags, std::u16string_view aText, bool aBytes) {
  if (aText.empty() && !aBytes) return {};
  const int size = static_cast<int>(aText.size());
  const int n = LCMapStringW(LOCALE_USER_DEFAULT, aFlags, Units(aText), size, nullptr, 0);
  if (n <= 0) return {};
  // A sort key is counted in bytes, a mapped text in code units.
  std::wstring out(aBytes ? (static_cast<size_t>(n) + 1) / 2 : static_cast<size_t>(n), L'\0');
  LCMapStringW(LOCALE_USER_DEFAULT, aFlags, Units(aText), size, out.data(), n);
  return out;
}

std::u16string MapCase(std::u16string_view aText, bool aUpper) {
  if (aText.empty()) return {};
  const std::wstring out = Mapped((aUpper ? LCMAP_UPPERCASE : LCMAP_LOWERCASE) | LCMAP_LINGUISTIC_CASING, aText, false);
  return out.empty() ? std::u16string(aText) : Win32::Text16(out);
}

std::wstring LocaleInfo(LCTYPE aType) {
  wchar_t buffer[128] = {};
  const int n = GetLocaleInfoW(LOCALE_USER_DEFAULT, aType, buffer, 128);
  return n > 0 ? std::wstring(buffer, static_cast<size_t>(n - 1)) : std::wstring();
}

}  // namespace

int CompareStringUser(std::u16string_view a, std::u16string_view b) { return Collate(a, b); }

// The system's sort key (its bytes are never 0 but for the final one, and a
// byte-wise comparison of two keys orders as CompareStringW does), its final
// 0 as the separator, then the code units big-endian for the tie-break of
// Collate.
std::string SortKeyUser(std::u16string_view aText) {
  const int size = static_cast<int>(aText.size());
  std::string out;
  const int n = size ? LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_SORTKEY, Units(aText), size, nullptr, 0) : 0;
  if (n > 0) {
    out.assign(static_cast<size_t>(n), '\0');
    LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_SORTKEY, Units(aText), size, reinterpret_cast<wchar_t*>(out.data()), n);
    while (!out.empty() && out.back() == '\0') out.pop_back();
  }
  out += '\0';
  for (const char16_t unit : aText) {
    out += static_cast<char>(unit >> 8);
    out += static_cast<char>(unit);
  }
  return out;
}

int CompareTextUser(std::u16string_view a, std::u16string_view b) {
  return Collate(MapCase(a, false), MapCase(b, false));
}

std::u16string LowerCaseUser(std::u16string_view aText) { return MapCase(aText, false); }

std::u16string UpperCaseUser(std::u16string_view aText) { return MapCase(aText, true); }

std::u16string ThousandSeparator() { return Win32::Text16(LocaleInfo(LOCALE_STHOUSAND)); }

// The locale's grouping ("3;0": threes repeated; "3;2;0": three, then twos;
// "3": one group of three only) applied from the right.
std::u16string FormatThousands(long long aValue) {
  const std::u16string separator = ThousandSeparator();
  const std::wstring grouping = LocaleInfo(LOCALE_SGROUPING);
  std::vector<int> sizes;
  int current = -1;
  for (const wchar_t c : grouping + L';') {
    if (c >= L'0' && c <= L'9') current = (current < 0 ? 0 : current * 10) + (c - L'0');
    else if (c == L';' && current >= 0) sizes.push_back(current), current = -1;
  }
  bool repeat = !sizes.empty() && sizes.back() == 0;
  if (repeat) sizes.pop_back();

  unsigned long long magnitude = aValue < 0 ? 0ull - static_cast<unsigned long long>(aValue)
                                            : static_cast<unsigned long long>(aValue);
  std::u16string digits;
  do {
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + magnitude % 10));
    magnitude /= 10;
  } while (magnitude);
  if (!separator.empty() && !sizes.empty()) {
    size_t end = digits.size();
    for (size_t index = 0;; ) {
      if (index >= sizes.size() && !repeat) break;
      const int size = sizes[std::min(index, sizes.size() - 1)];
      if (size <= 0 || end <= static_cast<size_t>(size)) break;
      end -= static_cast<size_t>(size);
      digits.insert(end, separator);
      ++index;
    }
  }
  return aValue < 0 ? u"-" + digits : digits;
}

std::string UserLocaleName() {
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  const int n = GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH);
  return n > 1 ? Win32::Utf8(std::wstring_view(name, static_cast<size_t>(n - 1))) : std::string("C");
}

// The system answers each call afresh: nothing is kept.
void ResetUserLocale() {}

}  // namespace Platform
