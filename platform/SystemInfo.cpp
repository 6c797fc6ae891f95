// Parsers of the system's fact files; kept apart from the reading so they can
// be checked on fixed texts.
#include <cctype>
#include <cstdlib>

#include "platform/SystemInfo.h"

namespace Platform {

namespace {

// Turns the text of the system's files into the structs that describe processor, version and
// memory. ForEachField cuts a text into lines and hands each trimmed key and value to the lambda
// of a parser, which picks the keys it knows. The views it passes point into the caller's text, so
// the parsers copy what they keep into strings and numbers. No error is reported: an absent key
// leaves its default.
std::string_view Trimmed(std::string_view aText) {
  while (!aText.empty() && std::isspace(static_cast<unsigned char>(aText.front()))) aText.remove_prefix(1);
  while (!aText.empty() && std::isspace(static_cast<unsigned char>(aText.back()))) aText.remove_suffix(1);
  return aText;
}

// Calls aOnField(key, value) for each "key <sep> value" line until it returns false.
template <typename TOnField>
void ForEachField(std::string_view aText, char aSeparator, TOnField aOnField) {
  while (!aText.empty()) {
    const size_t end = aText.find('\n');
    const std::string_view line = aText.substr(0, end);
    aText = end == std::string_view::npos ? std::string_view() : aText.substr(end + 1);
    // The first separator splits the line, so a value may itself contain the separator.
    const size_t sep = line.find(aSeparator);
    if (sep == std::string_view::npos) {
      // The false flag sets a line without separator, such as a blank one, apart from a key whose
      // value is empty.
      if (!aOnField(Trimmed(line), std::string_view(), false)) return;
      continue;
    }
    if (!aOnField(Trimmed(line.substr(0, sep)), Trimmed(line.substr(sep + 1)), true)) return;
  }
}

// Reads leading digits only: "16316412 kB" gives 16316412, and text that starts with no digit
// gives 0.
uint64_t Number(std::string_view aText) {
  uint64_t value = 0;
  for (const char c : aText) {
    if (!std::isdigit(static_cast<unsigned char>(c))) break;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  return value;
}

// An os-release value: optionally quoted with '"' or '\'', with backslash escapes.
std::string Unquoted(std::string_view aValue) {
  if (aValue.size() < 2 || (aValue.front() != '"' && aValue.front() != '\'') || aValue.back() != aValue.front())
    return std::string(aValue);
  std::string out;
  for (size_t i = 1; i + 1 < aValue.size(); ++i) {
    // The character after a backslash is taken literally. The bound keeps the closing quote from
    // being taken as escaped, so a backslash right before it stays in the result.
    if (aValue[i] == '\\' && i + 2 < aValue.size()) ++i;
    out += aValue[i];
  }
  return out;
}

}  // namespace

TProcessorInfo ParseCpuInfo(std::string_view aText) {
  TProcessorInfo info;
  uint64_t model = 0, stepping = 0;
  bool seenProcessor = false;
  ForEachField(aText, ':', [&](std::string_view aKey, std::string_view aValue, bool aHasValue) {
    // Blank lines ahead of the first field are skipped. Without the stop, later processors would
    // overwrite the first one's values.
    if (!aHasValue) return !(aKey.empty() && seenProcessor);  // a blank line ends the first processor
    seenProcessor = true;
    if (aKey == "cpu family") info.Level = static_cast<uint16_t>(Number(aValue));
    else if (aKey == "model") model = Number(aValue);
    else if (aKey == "stepping") stepping = Number(aValue);
    else if (aKey == "vendor_id") info.Vendor = std::string(aValue);
    else if (aKey == "model name") info.ModelName = std::string(aValue);
    return true;
  });
  // Packed after the loop because model and stepping arrive on separate lines: model 158 (0x9E)
  // and stepping 10 give 0x9E0A.
  info.Revision = static_cast<uint16_t>(((model & 0xFF) << 8) | (stepping & 0xFF));
  return info;
}

TOsVersion ParseOsVersion(std::string_view aOsRelease, const std::string& aKernelRelease) {
  TOsVersion version;
  std::string name;
  ForEachField(aOsRelease, '=', [&](std::string_view aKey, std::string_view aValue, bool aHasValue) {
    if (aHasValue && aKey == "PRETTY_NAME") version.Name = Unquoted(aValue);
    else if (aHasValue && aKey == "NAME") name = Unquoted(aValue);
    return true;
  });
  // Decided after the loop, so the order of NAME and PRETTY_NAME in the text does not matter.
  if (version.Name.empty()) version.Name = name.empty() ? "Linux" : name;
  version.Release = aKernelRelease;

  uint32_t* parts[] = {&version.Major, &version.Minor, &version.Build};
  std::string_view rest = aKernelRelease;
  for (uint32_t* part : parts) {
    if (rest.empty() || !std::isdigit(static_cast<unsigned char>(rest.front()))) break;
    *part = static_cast<uint32_t>(Number(rest));
    while (!rest.empty() && std::isdigit(static_cast<unsigned char>(rest.front()))) rest.remove_prefix(1);
    // Anything but a dot ends the numbers: "6.8-rc1" gives 6 and 8, and Build stays 0.
    if (rest.empty() || rest.front() != '.') break;
    rest.remove_prefix(1);
  }
  return version;
}

TMemoryStatus ParseMemInfo(std::string_view aText) {
  TMemoryStatus status;
  ForEachField(aText, ':', [&](std::string_view aKey, std::string_view aValue, bool aHasValue) {
    if (!aHasValue) return true;
    // Values are in kB ("MemTotal:  16316412 kB").
    const uint64_t bytes = Number(aValue) * 1024;
    if (aKey == "MemTotal") status.TotalPhys = bytes;
    else if (aKey == "MemAvailable") status.AvailPhys = bytes;
    else if (aKey == "SwapTotal") status.TotalPageFile = bytes;
    else if (aKey == "SwapFree") status.AvailPageFile = bytes;
    return true;
  });
  return status;
}

}  // namespace Platform
