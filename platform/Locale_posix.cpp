// User-locale text services. The locale comes from the environment through
// newlocale() and is used only with the *_l functions, so the process's
// global locale (and any other thread's) is never changed.
#include <langinfo.h>
#include <locale.h>
#include <wchar.h>
#include <wctype.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/CodePage.h"
#include "platform/Environment.h"
#include "platform/Locale.h"
#include "platform/Unicode.h"

namespace Platform {

namespace {

// The first non-empty of LC_ALL, the category's variable and LANG; "C" when none.
std::string NameFor(const char* aCategoryVariable) {
  for (const char* variable : {"LC_ALL", aCategoryVariable, "LANG"}) {
    const auto value = GetEnv(variable);
    if (value && !value->empty()) return *value;
  }
  return "C";
}

bool IsPlainName(const std::string& aName) { return aName == "C" || aName == "POSIX"; }

struct TUserLocale {
  locale_t Locale = static_cast<locale_t>(nullptr);  // collation, character types, numbers
  std::string CtypeName = "C";
  bool PlainCtype = true;  // C/POSIX character types: the invariant case mapping serves
  std::u16string ThousandSeparator;
  std::string Grouping;

  TUserLocale() {
    Locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    // A category whose locale is not installed stays "C".
    auto add = [this](int aMask, const std::string& aName) {
      if (const locale_t combined = newlocale(aMask, aName.c_str(), Locale)) {
        Locale = combined;
        return true;
      }
      return false;
    };
    if (const std::string name = NameFor("LC_CTYPE"); add(LC_CTYPE_MASK, name)) CtypeName = name;
    PlainCtype = IsPlainName(CtypeName);
    add(LC_COLLATE_MASK, NameFor("LC_COLLATE"));

    // The separator's bytes are in the charset of the numeric locale, which
    // may differ from the one of the character types.
    const std::string numericName = NameFor("LC_NUMERIC");
    if (const locale_t numeric = newlocale(LC_CTYPE_MASK | LC_NUMERIC_MASK, numericName.c_str(),
                                           static_cast<locale_t>(nullptr))) {
      const uint32_t cp = CodePageOfCharset(nl_langinfo_l(CODESET, numeric));
      const std::string separator = nl_langinfo_l(THOUSEP, numeric);
      ThousandSeparator = DecodeCodePage(cp && cp != 20127 ? cp : 28591, separator);
      Grouping = nl_langinfo_l(GROUPING, numeric);
      freelocale(numeric);
    }
  }
  ~TUserLocale() {
    if (Locale) freelocale(Locale);
  }
  TUserLocale(const TUserLocale&) = delete;
  TUserLocale& operator=(const TUserLocale&) = delete;
};

std::mutex GLock;
// Released when the module is unloaded: a plug-in may be loaded and unloaded
// many times by one host.
std::unique_ptr<TUserLocale> GUserLocale;

// Must be called with GLock held.
const TUserLocale& UserLocaleLocked() {
  if (!GUserLocale) GUserLocale = std::make_unique<TUserLocale>();
  return *GUserLocale;
}

// UTF-16 to code points for the wide-character functions; a lone surrogate
// passes as its own value.
std::wstring Wide(std::u16string_view aText) {
  std::wstring out;
  out.reserve(aText.size());
  for (size_t i = 0; i < aText.size(); ++i) {
    const char32_t c = aText[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < aText.size() && aText[i + 1] >= 0xDC00 && aText[i + 1] <= 0xDFFF) {
      out += static_cast<wchar_t>(0x10000 + ((c - 0xD800) << 10) + (aText[i + 1] - 0xDC00));
      ++i;
    } else {
      out += static_cast<wchar_t>(c);
    }
  }
  return out;
}

void AppendUtf16(std::u16string& aOut, wint_t aCode) {
  if (aCode >= 0x10000 && aCode <= 0x10FFFF) {
    aOut += static_cast<char16_t>(0xD800 + ((aCode - 0x10000) >> 10));
    aOut += static_cast<char16_t>(0xDC00 + ((aCode - 0x10000) & 0x3FF));
  } else {
    aOut += static_cast<char16_t>(aCode);
  }
}

int Sign(int aValue) { return (aValue > 0) - (aValue < 0); }

int CollateLocked(std::u16string_view a, std::u16string_view b) {
  const int order = wcscoll_l(Wide(a).c_str(), Wide(b).c_str(), UserLocaleLocked().Locale);
  if (order != 0) return Sign(order);
  return Sign(a.compare(b));  // equal by collation but different: by code units
}

// Appends aValue (never 0) in an order-preserving code of 1, 2, 3 or 5
// bytes: a larger value never has a smaller first byte, and no code is the
// start of another, so byte-wise order of code sequences is the numeric order
// of their values. Collation weights are small numbers: most take one or two
// bytes where a plain 32-bit unit took four (a run sorts hundreds of
// thousands of keys at once).
void AppendOrdered(std::string& aOut, uint32_t aValue) {
  if (aValue < 0x80) {
    aOut += static_cast<char>(aValue);
  } else if (aValue < 0x4000) {
    aOut += static_cast<char>(0x80 | aValue >> 8);
    aOut += static_cast<char>(aValue & 0xFF);
  } else if (aValue < 0x200000) {
    aOut += static_cast<char>(0xC0 | aValue >> 16);
    aOut += static_cast<char>(aValue >> 8 & 0xFF);
    aOut += static_cast<char>(aValue & 0xFF);
  } else {
    aOut += static_cast<char>(0xE0);
    for (int shift = 24; shift >= 0; shift -= 8) aOut += static_cast<char>(aValue >> shift & 0xFF);
  }
}

// The collation key of wcsxfrm_l, each unit (never 0: the function ends its
// output with the only 0) in the code of AppendOrdered, then one 0 byte, which
// sorts below any unit's code, then each code unit of aText plus one in that
// code to break ties as CollateLocked does. A key whose units are a proper
// prefix of another's meets the other's next unit with its 0 separator, and
// equal units leave the code units to decide, so the byte order is the
// collation order.
std::string SortKeyLocked(std::u16string_view aText) {
  const std::wstring wide = Wide(aText);
  const locale_t locale = UserLocaleLocked().Locale;
  std::wstring key(wide.size() * 4 + 16, L'\0');
  size_t length = wcsxfrm_l(key.data(), wide.c_str(), key.size(), locale);
  if (length >= key.size()) {
    key.assign(length + 1, L'\0');
    length = wcsxfrm_l(key.data(), wide.c_str(), key.size(), locale);
  }
  key.resize(length);

  std::string out;
  out.reserve(key.size() * 2 + 1 + aText.size() * 2);
  for (const wchar_t unit : key) AppendOrdered(out, static_cast<uint32_t>(unit));
  out += '\0';
  for (const char16_t unit : aText) AppendOrdered(out, uint32_t{unit} + 1);
  return out;
}

std::u16string MapCaseLocked(std::u16string_view aText, bool aUpper) {
  const TUserLocale& user = UserLocaleLocked();
  if (user.PlainCtype) return aUpper ? UpperCase(aText) : LowerCase(aText);
  std::u16string out;
  out.reserve(aText.size());
  for (const wchar_t c : Wide(aText))
    AppendUtf16(out, aUpper ? towupper_l(static_cast<wint_t>(c), user.Locale)
                            : towlower_l(static_cast<wint_t>(c), user.Locale));
  return out;
}

}  // namespace

int CompareStringUser(std::u16string_view a, std::u16string_view b) {
  std::lock_guard guard(GLock);
  return CollateLocked(a, b);
}

std::string SortKeyUser(std::u16string_view aText) {
  std::lock_guard guard(GLock);
  return SortKeyLocked(aText);
}

int CompareTextUser(std::u16string_view a, std::u16string_view b) {
  std::lock_guard guard(GLock);
  return CollateLocked(MapCaseLocked(a, false), MapCaseLocked(b, false));
}

std::u16string LowerCaseUser(std::u16string_view aText) {
  std::lock_guard guard(GLock);
  return MapCaseLocked(aText, false);
}

std::u16string UpperCaseUser(std::u16string_view aText) {
  std::lock_guard guard(GLock);
  return MapCaseLocked(aText, true);
}

std::u16string ThousandSeparator() {
  std::lock_guard guard(GLock);
  return UserLocaleLocked().ThousandSeparator;
}

std::u16string FormatThousands(long long aValue) {
  std::u16string separator;
  std::string grouping;
  {
    std::lock_guard guard(GLock);
    separator = UserLocaleLocked().ThousandSeparator;
    grouping = UserLocaleLocked().Grouping;
  }
  unsigned long long magnitude = aValue < 0 ? 0ull - static_cast<unsigned long long>(aValue)
                                            : static_cast<unsigned long long>(aValue);
  std::u16string digits;
  do {
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + magnitude % 10));
    magnitude /= 10;
  } while (magnitude);

  // Grouping sizes from the right; the last one repeats, 0 or CHAR_MAX ends grouping.
  if (!separator.empty()) {
    size_t end = digits.size();
    size_t index = 0;
    for (;;) {
      const int size = index < grouping.size() ? grouping[index] : (grouping.empty() ? 0 : grouping.back());
      if (size <= 0 || size == CHAR_MAX || end <= static_cast<size_t>(size)) break;
      end -= static_cast<size_t>(size);
      digits.insert(end, separator);
      if (index < grouping.size()) ++index;
    }
  }
  return aValue < 0 ? u"-" + digits : digits;
}

std::string UserLocaleName() {
  std::lock_guard guard(GLock);
  return UserLocaleLocked().CtypeName;
}

void ResetUserLocale() {
  std::lock_guard guard(GLock);
  GUserLocale.reset();
}

}  // namespace Platform
