// Character-set names to code-page numbers; the same on every system.
#include <cctype>
#include <cstdlib>

#include "platform/CodePage.h"

namespace Platform {

namespace {

// Upper case without '-', '_', '.', ' ': "iso_8859-9" and "ISO8859-9" alike.
std::string Normalized(std::string_view aName) {
  std::string out;
  // toupper is undefined for most negative values, so bytes above 0x7F go through unsigned char
  // first.
  for (const char c : aName)
    if (c != '-' && c != '_' && c != '.' && c != ' ') out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// The number after aPrefix when the rest of aName is all digits; 0 otherwise.
uint32_t NumberAfter(const std::string& aName, std::string_view aPrefix) {
  if (aName.size() <= aPrefix.size() || aName.compare(0, aPrefix.size(), aPrefix) != 0) return 0;
  uint32_t value = 0;
  for (size_t i = aPrefix.size(); i < aName.size(); ++i) {
    // The bound is tested before each digit is added, so value reaches at most 100000 * 10 + 9 =
    // 1000009 and cannot wrap.
    if (!std::isdigit(static_cast<unsigned char>(aName[i])) || value > 100000) return 0;
    value = value * 10 + static_cast<uint32_t>(aName[i] - '0');
  }
  return value;
}

}  // namespace

uint32_t CodePageOfCharset(std::string_view aCharset) {
  std::string name = Normalized(aCharset);
  if (name.rfind("MICROSOFT", 0) == 0) name.erase(0, 9);  // "microsoft-cp1251"
  struct TNamed { const char* Name; uint32_t CodePage; };
  // Names here must already be in the form Normalized() yields, since they are compared exactly:
  // an entry "UTF-8" would never match.
  static const TNamed kNamed[] = {
      {"UTF8", 65001},     {"UTF7", 65000},    {"UTF16LE", 1200},   {"UTF16BE", 1201},
      {"KOI8R", 20866},    {"KOI8U", 21866},   {"ASCII", 20127},    {"USASCII", 20127},
      {"ANSIX341968", 20127}, {"GB18030", 54936}, {"GBK", 936},     {"GB2312", 936},
      {"EUCCN", 936},      {"BIG5", 950},      {"BIG5HKSCS", 950},  {"SHIFTJIS", 932},
      {"SJIS", 932},       {"EUCJP", 51932},   {"EUCKR", 51949},    {"TIS620", 874},
  };
  for (const auto& named : kNamed)
    if (name == named.Name) return named.CodePage;
  // "ISO-8859-9" arrives as "ISO88599", leaving 9 and so 28599; part 12 or 17 falls through to the
  // final 0.
  if (const uint32_t part = NumberAfter(name, "ISO8859"); part >= 1 && part <= 16 && part != 12)
    return 28590 + part;
  // A 0 from NumberAfter moves on to the next prefix. The number is not checked against existing
  // code pages, so "CP99999" gives 99999.
  if (const uint32_t cp = NumberAfter(name, "WINDOWS")) return cp;
  if (const uint32_t cp = NumberAfter(name, "CP")) return cp;
  if (const uint32_t cp = NumberAfter(name, "IBM")) return cp;
  return 0;
}

}  // namespace Platform
