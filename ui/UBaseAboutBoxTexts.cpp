// The texts of the About box, computed from plain facts so that they can be
// checked without a window and without the machine they describe.
#include <cstdio>
#include <ctime>

#include "ui/UBaseAboutBox.h"
#include "platform/CodePage.h"
#include "platform/Locale.h"

namespace Vesku::Common {

namespace {

// Plain digits without thousands separators, as version numbers and years need; memory sizes go
// through Platform::FormatThousands instead.
std::u16string Number(long long aValue) { return Platform::FromUtf8(std::to_string(aValue)); }

// aFormat with each "%d" replaced by the next of aValues.
std::u16string FormatIntegers(std::u16string_view aFormat, std::initializer_list<long long> aValues) {
  std::u16string out;
  auto next = aValues.begin();
  for (std::size_t i = 0; i < aFormat.size(); ++i) {
    // Only "%d" is a placeholder. Once the values run out, further ones are copied as they stand,
    // and surplus values are ignored.
    if (aFormat[i] == u'%' && i + 1 < aFormat.size() && aFormat[i + 1] == u'd' && next != aValues.end()) {
      out += Number(*next++);
      // Steps over the "d", which would otherwise be copied after the number.
      ++i;
    } else {
      out += aFormat[i];
    }
  }
  return out;
}

}  // namespace

std::u16string AboutProductTitle(const std::u16string& aFileDescription, const std::u16string& aApplicationTitle) {
  std::u16string title = aFileDescription.empty() ? aApplicationTitle : aFileDescription;
  // The company's name leads the description; the Logo label already shows it.
  if (title.find(u"Vesku ") != std::u16string::npos) title.erase(0, 6);
  return title;
}

std::u16string AboutVersionText(const TFixedFileInfo* aInfo) {
  unsigned major = 1, minor = 0, release = 0, build = 0;
  if (aInfo) {
    // Each 32-bit field packs two 16-bit numbers, the more significant in the high half. MS
    // 0x00020005 with LS 0x0001000A gives "Version 2.5 Build (1.10)".
    major = aInfo->dwProductVersionMS >> 16;
    minor = aInfo->dwProductVersionMS & 0xFFFF;
    release = aInfo->dwProductVersionLS >> 16;
    build = aInfo->dwProductVersionLS & 0xFFFF;
  }
  return FormatIntegers(CAboutVersionFormat, {major, minor, release, build});
}

std::u16string AboutCopyrightText(const std::u16string& aLegalCopyright, int aYear) {
  if (!aLegalCopyright.empty()) return aLegalCopyright;
  return FormatIntegers(CAboutCopyrightNotice, {aYear});
}

int CurrentYear() {
  const std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);
  // tm_year counts from 1900, so 124 means 2024. localtime may return null, and then 1970 stands
  // in.
  return local ? local->tm_year + 1900 : 1970;
}

std::u16string ProcessorText(uint16_t aLevel, uint16_t aRevision) {
  std::u16string text = u"INTEL ";
  text += aLevel == 3 ? u"80386" : aLevel == 4 ? u"80486" : u"Pentium";
  // Splits the revision into its two bytes: 0x3A09 gives 58 and 9, shown as "Model 58 Stepping 9"
  // from level 5 upwards.
  const unsigned high = aRevision / 256, low = aRevision % 256;
  // Here the high byte counts letters from "A" (65): 0x0102 gives 1 and 2, hence "B2".
  if (aLevel < 5) return text + u" " + std::u16string(1, char16_t(65 + high)) + Number(low);
  return text + u" Model " + Number(high) + u" Stepping " + Number(low);
}

std::u16string WindowsVersionName(const TWindowsVersion& aVersion) {
  using V = TWindowsVersion;
  const bool workstation = aVersion.ProductType == V::wtWorkstation;
  const bool server = aVersion.ProductType == V::wtServer || aVersion.ProductType == V::wtDomainController;
  if (aVersion.Platform == V::wpWindows9x) return u"Windows 95";
  if (aVersion.Platform == V::wpNT && aVersion.Major < 5) return u"Windows NT";
  // The exact 5.x minors must be tested before the general Major == 5 line, which would otherwise
  // name them all Windows XP.
  if (aVersion.Major == 5 && aVersion.Minor == 0) return u"Windows 2000";
  if (aVersion.Major == 5 && aVersion.Minor == 2) return u"Windows 2003";
  if (aVersion.Major == 5) return u"Windows XP";
  if (aVersion.Major == 6 && workstation) return aVersion.Minor == 0 ? u"Windows Vista" : u"Windows 7";
  if (aVersion.Major == 6 && server) return aVersion.Minor == 0 ? u"Windows 2008" : u"Windows 2008 R2";
  return u"Windows";
}

std::u16string WindowsVersionText(const TWindowsVersion& aVersion) {
  const std::u16string name = WindowsVersionName(aVersion);
  const std::u16string tail = u" Build " + Number(aVersion.Build) + u"  " + aVersion.ServicePack;
  // These two names cover several releases, so the version number is added: 4.0 gives "Windows NT
  // 4.0 Build ...". The other names already identify the version.
  if (name == u"Windows NT" || name == u"Windows")
    return name + u" " + Number(aVersion.Major) + u"." + Number(aVersion.Minor) + tail;
  return name + tail;
}

std::u16string SystemVersionText(const Platform::TOsVersion& aVersion) {
  const std::u16string name = Platform::FromUtf8(aVersion.Name);
  const std::u16string release = Platform::FromUtf8(aVersion.Release);
  // Either part may be missing: with neither the text is "Linux", with one only that part is
  // shown, and no stray separator is left.
  if (release.empty()) return name.empty() ? u"Linux" : name;
  if (name.empty()) return u"Linux " + release;
  return name + u"  Linux " + release;
}

std::u16string MemoryKilobytesText(uint64_t aBytes) {
  // Whole kilobytes, rounded half up as the number format rounds.
  const uint64_t kilobytes = aBytes / 1024 + (aBytes % 1024 >= 512 ? 1 : 0);
  return Platform::FormatThousands(static_cast<long long>(kilobytes));
}

}  // namespace Vesku::Common
