// System facts: the parsers on fixed texts, the queries on this machine.
#include <gtest/gtest.h>
#include <sys/utsname.h>

#include "platform/SystemInfo.h"

namespace {

// Feeds fixed texts in the format of Linux system files to the parsers and compares each field,
// then runs the real queries on this machine. The parsers take plain text, so their results do not
// depend on the host. The queries can only be checked for plausible relations and against uname.
// In this sample the second processor differs in its values, so a parser that read on past the
// first would be caught.
const char* const kIntelCpuInfo =
    "processor\t: 0\n"
    "vendor_id\t: GenuineIntel\n"
    "cpu family\t: 6\n"
    "model\t\t: 58\n"
    "model name\t: Intel(R) Core(TM) i7-3770 CPU @ 3.40GHz\n"
    "stepping\t: 9\n"
    "flags\t\t: fpu vme de pse\n"
    "\n"
    "processor\t: 1\n"
    "vendor_id\t: OtherVendor\n"
    "cpu family\t: 15\n"
    "model\t\t: 1\n"
    "model name\t: Not this one\n"
    "stepping\t: 2\n";

TEST(SystemInfoTest, CpuInfoOfTheFirstProcessor) {
  const Platform::TProcessorInfo info = Platform::ParseCpuInfo(kIntelCpuInfo);
  EXPECT_EQ(info.Level, 6);
  // The model goes into the high byte and the stepping into the low one: 58 is 0x3A and 9 is 0x09,
  // giving 0x3A09.
  EXPECT_EQ(info.Revision, 0x3A09);
  EXPECT_EQ(info.Vendor, "GenuineIntel");
  EXPECT_EQ(info.ModelName, "Intel(R) Core(TM) i7-3770 CPU @ 3.40GHz");

  // Spaces surround the colon here where the first sample has tabs, and both must be trimmed.
  const auto amd = Platform::ParseCpuInfo(
      "processor : 0\nvendor_id : AuthenticAMD\ncpu family : 23\nmodel : 49\nmodel name : AMD EPYC 7742 64-Core\n"
      "stepping : 0\n");
  EXPECT_EQ(amd.Level, 23);
  EXPECT_EQ(amd.Revision, 49 << 8);
  EXPECT_EQ(amd.Vendor, "AuthenticAMD");

  // Fields of another architecture only: nothing is made up.
  const auto arm = Platform::ParseCpuInfo("processor\t: 0\nBogoMIPS\t: 48.00\nCPU implementer\t: 0x41\n");
  EXPECT_EQ(arm.Level, 0);
  EXPECT_EQ(arm.Revision, 0);
  EXPECT_EQ(arm.Vendor, "");
  EXPECT_EQ(Platform::ParseCpuInfo("").ModelName, "");
}

TEST(SystemInfoTest, OsNameAndKernelNumbers) {
  const auto debian = Platform::ParseOsVersion(
      "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nVERSION_ID=\"12\"\n",
      "6.1.0-18-amd64");
  // PRETTY_NAME wins although NAME stands before it.
  EXPECT_EQ(debian.Name, "Debian GNU/Linux 12 (bookworm)");
  EXPECT_EQ(debian.Release, "6.1.0-18-amd64");
  EXPECT_EQ(debian.Major, 6u);
  EXPECT_EQ(debian.Minor, 1u);
  EXPECT_EQ(debian.Build, 0u);

  const auto quoted = Platform::ParseOsVersion("PRETTY_NAME='Say \"hi\"'\nNAME=x\n", "5.15.133.1-microsoft-standard");
  EXPECT_EQ(quoted.Name, "Say \"hi\"");
  EXPECT_EQ(quoted.Build, 133u);
  // The parser sees "A \"B\" \\C" and removes one level of backslashes inside the double quotes,
  // leaving A "B" \C.
  EXPECT_EQ(Platform::ParseOsVersion("PRETTY_NAME=\"A \\\"B\\\" \\\\C\"\n", "").Name, "A \"B\" \\C");
  EXPECT_EQ(Platform::ParseOsVersion("NAME=Alpine Linux\n", "6.6").Name, "Alpine Linux");

  const auto nothing = Platform::ParseOsVersion("", "weird");
  // An empty text still yields a usable name, and a release without numbers yields zeros.
  EXPECT_EQ(nothing.Name, "Linux");
  EXPECT_EQ(nothing.Major, 0u);
  EXPECT_EQ(nothing.Minor, 0u);
}

TEST(SystemInfoTest, MemInfoInBytes) {
  const auto status = Platform::ParseMemInfo(
      "MemTotal:       16316412 kB\nMemFree:         1000000 kB\nMemAvailable:    8000000 kB\n"
      "SwapCached:            0 kB\nSwapTotal:       2097148 kB\nSwapFree:        2000000 kB\n");
  // The kB of this format are units of 1024 bytes. The product, 16708005888, does not fit in 32
  // bits, so the multiplication is done in 64.
  EXPECT_EQ(status.TotalPhys, 16316412ull * 1024);
  // Taken from MemAvailable, not from the smaller MemFree.
  EXPECT_EQ(status.AvailPhys, 8000000ull * 1024);
  EXPECT_EQ(status.TotalPageFile, 2097148ull * 1024);
  EXPECT_EQ(status.AvailPageFile, 2000000ull * 1024);
  EXPECT_EQ(Platform::ParseMemInfo("").TotalPhys, 0u);
}

TEST(SystemInfoTest, QueriesReadThisMachine) {
  const auto memory = Platform::GetMemoryStatus();
  EXPECT_GT(memory.TotalPhys, 0u);
  // The amounts change from moment to moment, so only their relation is checked.
  EXPECT_LE(memory.AvailPhys, memory.TotalPhys);
  EXPECT_LE(memory.AvailPageFile, memory.TotalPageFile);
  utsname names{};
  ASSERT_EQ(uname(&names), 0);
  const auto os = Platform::GetOsVersion();
  EXPECT_EQ(os.Release, names.release);
  EXPECT_FALSE(os.Name.empty());
  EXPECT_GT(os.Major, 0u);
  EXPECT_FALSE(Platform::GetProcessorInfo().ModelName.empty());
}

}  // namespace
