/*
 * Hands out a segment's text as UTF-16 or ANSI whichever of the two fields the host filled in,
 * converting through the system's ANSI code page when just the other form is there.
 */
#include "plugin/UPluginCommon.h"

#include "platform/CodePage.h"

namespace {

// The null test decides, not the length: an empty wide text still wins over a filled ANSI one.
std::u16string WideOrAnsi(const char16_t* aWide, const char* aAnsi) {
  if (aWide) return std::u16string(aWide);
  if (aAnsi) return Platform::DecodeCodePage(Platform::AnsiCodePage(), std::string_view(aAnsi));
  return std::u16string();
}

std::string AnsiOrWide(const char* aAnsi, const char16_t* aWide) {
  if (aAnsi) return std::string(aAnsi);
  if (aWide) return Platform::EncodeCodePage(Platform::AnsiCodePage(), std::u16string_view(aWide));
  return std::string();
}

}  // namespace

std::u16string TQASegmentInfo::SourceAsString() const { return WideOrAnsi(WSource, Source); }
std::u16string TQASegmentInfo::TargetAsString() const { return WideOrAnsi(WTarget, Target); }
std::string TQASegmentInfo::SourceAsAnsiString() const { return AnsiOrWide(Source, WSource); }
std::string TQASegmentInfo::TargetAsAnsiString() const { return AnsiOrWide(Target, WTarget); }
