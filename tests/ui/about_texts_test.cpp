// The About box's texts, from the facts the platform reports.
#include <gtest/gtest.h>

#include "ui/UBaseAboutBox.h"
#include "platform/Locale.h"
#include "support/Scratch.h"

using namespace Vesku::Common;

// Calls the text functions of the About box directly, with no dialog open, and compares the
// strings they return. Each test builds its facts by hand: resource strings, a fixed file info
// record, processor numbers, a version record or a byte count. The functions take these as
// arguments, so the cases don't depend on the machine. The exceptions are the current year, read
// from the clock, and the thousands separator, which follows the locale.
TEST(AboutTexts, ProductTitleDropsTheCompanyName) {
  // The first text wins and the second is used when the first is empty. Either one is cut: "Vesku
  // Host" as the fallback gives "Host".
  EXPECT_EQ(AboutProductTitle(u"Vesku Norvix Spell Checker (Turkish)", u"norvix-qa"), u"Norvix Spell Checker (Turkish)");
  EXPECT_EQ(AboutProductTitle(u"", u"norvix-qa"), u"norvix-qa");
  EXPECT_EQ(AboutProductTitle(u"Plain Tool", u"norvix-qa"), u"Plain Tool");
  // The first six characters go wherever the name stands.
  EXPECT_EQ(AboutProductTitle(u"Norvix by Vesku Ltd", u""), u" by Vesku Ltd");
  EXPECT_EQ(AboutProductTitle(u"Vesku", u""), u"Vesku");   // no space: no company prefix
  EXPECT_EQ(AboutProductTitle(u"", u"Vesku Host"), u"Host");
}

TEST(AboutTexts, VersionComesFromTheProductVersion) {
  EXPECT_EQ(AboutVersionText(nullptr), u"Version 1.0 Build (0.0)");
  TFixedFileInfo info;
  info.dwFileVersionMS = 0x00090008;   // the file version is not shown
  info.dwFileVersionLS = 0x00070006;
  // Each 32-bit half holds two numbers, the high word first: 0x00020000 reads as 2.0 and
  // 0x00000002 as 0.2.
  info.dwProductVersionMS = 0x00020000;
  info.dwProductVersionLS = 0x00000002;
  EXPECT_EQ(AboutVersionText(&info), u"Version 2.0 Build (0.2)");
  // The words are unsigned, so 0xFFFF shows as 65535 and not as -1; 0x0010 and 0x0020 give 16 and
  // 32.
  info.dwProductVersionMS = 0xFFFF0001;
  info.dwProductVersionLS = 0x00100020;
  EXPECT_EQ(AboutVersionText(&info), u"Version 65535.1 Build (16.32)");
}

TEST(AboutTexts, CopyrightFallsBackToANoticeWithTheYear) {
  // A text that is present is returned unchanged; the year 2031 passed beside it has no effect.
  EXPECT_EQ(AboutCopyrightText(u"Copyright © 2024 Vesku", 2031), u"Copyright © 2024 Vesku");
  const std::u16string notice = AboutCopyrightText(u"", 2031);
  // Checking just the year and the name leaves the notice's wording free to change.
  EXPECT_NE(notice.find(u"2031"), std::u16string::npos);
  EXPECT_NE(notice.find(u"Vesku"), std::u16string::npos);
  EXPECT_GE(CurrentYear(), 2024);
}

TEST(AboutTexts, ProcessorTexts) {
  // The revision's high byte is the model and its low byte the stepping: 0x3A09 gives 58 and 9. In
  // the letter form the high byte counts up from A, so 0x0102 becomes B2.
  const struct { uint16_t Level, Revision; std::u16string Text; } cases[] = {
      {6, 0x3A09, u"INTEL Pentium Model 58 Stepping 9"},
      {4, 0x0102, u"INTEL 80486 B2"},
      {3, 0x0000, u"INTEL 80386 A0"},
      {5, 0x0203, u"INTEL Pentium Model 2 Stepping 3"},
      {2, 0x0101, u"INTEL Pentium B1"},   // levels below 5 take the letter form
      {15, 0xFFFF, u"INTEL Pentium Model 255 Stepping 255"},
      {0, 0x0000, u"INTEL Pentium A0"},
  };
  for (const auto& c : cases) EXPECT_EQ(ProcessorText(c.Level, c.Revision), c.Text) << c.Level;
}

TEST(AboutTexts, WindowsVersionTable) {
  using V = TWindowsVersion;
  // A domain controller gets the same name as a server. Version 10.0 has no name of its own here
  // and yields the bare "Windows".
  const struct { V::TPlatform Platform; uint32_t Major, Minor; V::TProductType Type; std::u16string Name; } cases[] = {
      {V::wpWindows9x, 4, 10, V::wtWorkstation, u"Windows 95"},
      {V::wpNT, 4, 0, V::wtWorkstation, u"Windows NT"},
      {V::wpNT, 3, 51, V::wtServer, u"Windows NT"},
      {V::wpNT, 5, 0, V::wtWorkstation, u"Windows 2000"},
      {V::wpNT, 5, 2, V::wtServer, u"Windows 2003"},
      {V::wpNT, 5, 1, V::wtWorkstation, u"Windows XP"},
      {V::wpNT, 6, 0, V::wtWorkstation, u"Windows Vista"},
      {V::wpNT, 6, 1, V::wtWorkstation, u"Windows 7"},
      {V::wpNT, 6, 3, V::wtWorkstation, u"Windows 7"},
      {V::wpNT, 6, 0, V::wtServer, u"Windows 2008"},
      {V::wpNT, 6, 0, V::wtDomainController, u"Windows 2008"},
      {V::wpNT, 6, 1, V::wtServer, u"Windows 2008 R2"},
      {V::wpNT, 10, 0, V::wtWorkstation, u"Windows"},
  };
  for (const auto& c : cases) {
    V v;
    v.Platform = c.Platform;
    v.Major = c.Major;
    v.Minor = c.Minor;
    v.ProductType = c.Type;
    EXPECT_EQ(WindowsVersionName(v), c.Name) << c.Major << "." << c.Minor;
  }
}

TEST(AboutTexts, WindowsLabelShowsNumbersOnlyForTheGenericNames) {
  TWindowsVersion v;
  v.Major = 6;
  v.Minor = 1;
  v.Build = 7601;
  v.ServicePack = u"Service Pack 1";
  // Platform and product type keep their defaults, which give the workstation name. Two spaces
  // separate build and service pack, and they stay at the end when the pack is empty.
  EXPECT_EQ(WindowsVersionText(v), u"Windows 7 Build 7601  Service Pack 1");
  v.Major = 10;
  v.Minor = 0;
  v.Build = 19045;
  v.ServicePack = u"";
  EXPECT_EQ(WindowsVersionText(v), u"Windows 10.0 Build 19045  ");
  // Minor is still 0 from the step before, hence "4.0" in the label.
  v.Major = 4;
  v.Build = 1381;
  v.ServicePack = u"Service Pack 6";
  EXPECT_EQ(WindowsVersionText(v), u"Windows NT 4.0 Build 1381  Service Pack 6");
}

TEST(AboutTexts, OtherSystemsShowTheirOwnNameAndRelease) {
  Platform::TOsVersion v;
  v.Name = "Debian GNU/Linux 12 (bookworm)";
  v.Release = "6.1.0-18-amd64";
  EXPECT_EQ(SystemVersionText(v), u"Debian GNU/Linux 12 (bookworm)  Linux 6.1.0-18-amd64");
  v.Name.clear();
  // Without a name the two separating spaces go as well.
  EXPECT_EQ(SystemVersionText(v), u"Linux 6.1.0-18-amd64");
  v.Release.clear();
  EXPECT_EQ(SystemVersionText(v), u"Linux");
  v.Name = "Alpine Linux v3.19";
  EXPECT_EQ(SystemVersionText(v), u"Alpine Linux v3.19");
}

TEST(AboutTexts, MemoryInWholeKilobytesWithTheLocaleSeparator) {
  TestSupport::TScratch scratch;
  for (const char* locale : {"C", "tr_TR.UTF-8"}) {
    scratch.Set("LC_ALL", locale);
    // Has to follow each change of LC_ALL, before the separator is asked for.
    Platform::ResetUserLocale();
    SCOPED_TRACE(locale);
    const std::u16string sep = Platform::ThousandSeparator();
    EXPECT_EQ(MemoryKilobytesText(0), u"0");
    EXPECT_EQ(MemoryKilobytesText(511), u"0");
    // Rounds to the nearest kilobyte, halves upwards: 511 bytes give 0, 512 give 1, and 1536, one
    // and a half, give 2.
    EXPECT_EQ(MemoryKilobytesText(512), u"1");
    EXPECT_EQ(MemoryKilobytesText(1536), u"2");
    // 16 GB is 16 * 1024 * 1024 = 16777216 kilobytes. The ull suffix keeps the shift from
    // overflowing a 32-bit int.
    EXPECT_EQ(MemoryKilobytesText(16ull << 30), u"16" + sep + u"777" + sep + u"216");
  }
  // Turkish groups thousands with a full stop.
  scratch.Set("LC_ALL", "tr_TR.UTF-8");
  Platform::ResetUserLocale();
  EXPECT_EQ(MemoryKilobytesText(12000ull * 1024), u"12.000");
  Platform::ResetUserLocale();
}
