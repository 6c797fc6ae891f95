/*
 * Drives a QA plug-in held in a shared library, from loading it to collecting what it found. Load
 * must succeed before Run, since it fills the function pointers that Run calls unchecked. Run then
 * hands over each segment between ProcessBegin and the first GetFirstResult, and turns the results
 * into findings until the plug-in has no more or a limit is reached. Text crosses the border in
 * both directions: UTF-8 records become UTF-16 and ANSI for the plug-in, and its words come back
 * as UTF-8. A segment's identifier is the only link between a result and its segment.
 */
#include "host/PluginHost.h"

#include <dlfcn.h>

#include <cstdint>
#include <set>
#include <type_traits>

#include "platform/CodePage.h"

namespace QAHost {

namespace {

// Bounds on what a faulty plug-in can make the host do.
constexpr int32_t CMaxFunctions = 1000;
constexpr std::size_t CMaxTextLength = 1 << 20;
constexpr std::size_t CMaxResults = 50'000'000;

// Null gives an empty string. The limit is tested before the unit is read, so a fixed-size array
// filled to its end without a terminator is not read past when its length is passed as aLimit.
std::string WideText(const char16_t* aText, std::size_t aLimit = CMaxTextLength) {
  if (!aText) return "";
  std::size_t length = 0;
  while (length < aLimit && aText[length]) ++length;
  return Platform::ToUtf8(std::u16string_view(aText, length));
}

std::string AnsiText(const char* aText) {
  if (!aText) return "";
  return Platform::ToUtf8(Platform::DecodeCodePage(Platform::AnsiCodePage(), aText));
}

// UTF-8 to UTF-16 into aOut, whose buffer is kept from call to call. The
// readers hand over well-formed UTF-8; anything else takes the general
// conversion, which replaces what is malformed.
void DecodeUtf8(std::string_view aText, std::u16string& aOut) {
  // One unit per byte is always room enough: sequences of 1, 2 and 3 bytes give one unit, those of
  // 4 bytes give two. The indexed writes below therefore need no check, and the last resize cuts
  // the surplus.
  aOut.resize(aText.size());
  std::size_t n = 0;
  for (std::size_t i = 0; i < aText.size();) {
    const auto c = static_cast<unsigned char>(aText[i]);
    if (c < 0x80) {  // most of a text: one unit a byte
      aOut[n++] = static_cast<char16_t>(c);
      ++i;
      continue;
    }
    const std::size_t length = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3
                               : c >= 0xF0 && c <= 0xF4                ? 4 : 0;
    if (length == 0 || i + length > aText.size()) {
      // The general conversion starts over from the whole text, so units already written are
      // discarded.
      aOut = Platform::FromUtf8(aText);
      return;
    }
    // The mask keeps the lead byte's payload bits, 0x0F for length 3. E2 82 AC gives 0x2, then
    // 0x82, then 0x20AC.
    uint32_t code = length == 1 ? c : c & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(aText[i + k]);
      if ((next & 0xC0) != 0x80) {
        aOut = Platform::FromUtf8(aText);
        return;
      }
      code = code << 6 | (next & 0x3F);
    }
    // Two-byte overlong forms need no test, because the leads C0 and C1 already got length 0.
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    if (overlong || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
      aOut = Platform::FromUtf8(aText);
      return;
    }
    if (code < 0x10000) {
      aOut[n++] = static_cast<char16_t>(code);
    } else {
      // U+1F600 leaves 0xF600 after the subtraction, which gives the pair D83D DE00.
      aOut[n++] = static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
      aOut[n++] = static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    }
    i += length;
  }
  aOut.resize(n);
}

// The texts of one segment's record, rebuilt for each call in buffers that
// keep their capacity from one segment to the next.
class TRecordTexts {
 public:
  TRecordTexts() : FAnsiCodePage(Platform::AnsiCodePage()) {}
  // The pointers in the record hold only until the next Build, which overwrites the buffers; in a
  // UTF-8 locale the ANSI ones point into aInput's store instead and need it unchanged.
  TQASegmentInfo Build(const TFileInput& aInput, const TSegment& aSegment, void* aSegId) {
    const char* source = Convert(aInput.Source(aSegment), aInput.SourceZ(aSegment), FWSource, FSource);
    const char* target = Convert(aInput.Checked(aSegment), aInput.CheckedZ(aSegment), FWTarget, FTarget);
    return TQASegmentInfo{source, target, FWSource.c_str(), FWTarget.c_str(), aSegId};
  }

 private:
  // UTF-16 into aWide; the ANSI form into aAnsi, except in a UTF-8 locale,
  // where the stored zero-terminated UTF-8 text already is that form.
  const char* Convert(std::string_view aText, const char* aTextZ, std::u16string& aWide, std::string& aAnsi) {
    DecodeUtf8(aText, aWide);
    if (FAnsiCodePage == Platform::CP_UTF8) return aTextZ;
    aAnsi = Platform::EncodeCodePage(FAnsiCodePage, aWide);
    return aAnsi.c_str();
  }

  const uint32_t FAnsiCodePage;
  std::u16string FWSource, FWTarget;
  std::string FSource, FTarget;
};

}  // namespace

// Only a repeat of the word added last shares its entry, so "abc", "abc", "de" store the starts 0
// and 3 and the word indexes 0, 0, 1. False means the text would outgrow its 32-bit offsets, and
// nothing is added.
bool TFindings::Add(std::string_view aWord, uint32_t aSegment) {
  if (FStarts.empty() || WordAt(FStarts.size() - 1) != aWord) {
    if (FText.size() + aWord.size() >= UINT32_MAX) return false;
    FStarts.push_back(static_cast<uint32_t>(FText.size()));
    FText.append(aWord);
  }
  List.push_back({static_cast<uint32_t>(FStarts.size() - 1), aSegment});
  return true;
}

void TFindings::Trim() {
  FText.shrink_to_fit();
  FStarts.shrink_to_fit();
  List.shrink_to_fit();
}

// Also releases a library that Load opened but rejected for a missing entry point.
TPluginHost::~TPluginHost() {
  if (FHandle) dlclose(FHandle);
}

bool TPluginHost::Load(const std::string& aPath, std::string& aError) {
  // RTLD_NOW makes unresolved symbols fail here rather than in the middle of a run; RTLD_LOCAL
  // keeps the plug-in's symbols from libraries loaded later.
  FHandle = dlopen(aPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!FHandle) {
    const char* reason = dlerror();
    aError = "cannot load the plug-in: " + std::string(reason ? reason : aPath);
    return false;
  }
  // Casts each symbol to the type of the pointer it fills. Only the first missing name is
  // reported, which is why aError has to be cleared before the first call.
  const auto resolve = [&](auto& aProc, const char* aName) {
    aProc = reinterpret_cast<std::remove_reference_t<decltype(aProc)>>(dlsym(FHandle, aName));
    if (!aProc && aError.empty()) aError = aPath + " is not a QA plug-in: it has no entry point " + aName;
  };
  aError.clear();
  resolve(FGetFunctionName, "GetFunctionName");
  resolve(FGetNextResult, "GetNextResult");
  resolve(FGetFirstResult, "GetFirstResult");
  resolve(FProcessSegment, "ProcessSegment");
  resolve(FProcessEnd, "ProcessEnd");
  resolve(FProcessBegin, "ProcessBegin");
  resolve(FSetConfigFile, "SetConfigFile");
  resolve(FGetDeclareInfo, "GetDeclareInfo");
  resolve(FGetNextFunction, "GetNextFunction");
  resolve(FGetFirstFunction, "GetFirstFunction");
  resolve(FGetDeclareName, "GetDeclareName");
  if (!aError.empty()) return false;

  FDeclaration.Name = WideText(FGetDeclareName());
  if (const TQAPluginDeclareInfo* info = FGetDeclareInfo()) {
    FDeclaration.Description = WideText(info->Description, VK_QA_DESCRIPTION_LENGTH);
    FDeclaration.Keywords = WideText(info->Keywords, VK_QA_DESCRIPTION_LENGTH);
    FDeclaration.Version = info->Version;
    FDeclaration.SourceLang = info->SourceLang;
    FDeclaration.TargetLang = info->TargetLang;
    FDeclaration.AllowsUnicode = info->AllowsUnicode != 0;
    FDeclaration.AllowsAnsi = info->AllowsAnsi != 0;
  }
  std::set<int32_t> seen;
  // Zero ends the enumeration, and so does a number seen before: 1, 2, 1 yields two functions.
  for (int32_t n = FGetFirstFunction(); n != 0 && static_cast<int32_t>(seen.size()) < CMaxFunctions;
       n = FGetNextFunction()) {
    if (!seen.insert(n).second) break;  // an enumeration that does not end
    FDeclaration.Functions.push_back({n, AnsiText(FGetFunctionName(n))});
  }
  return true;
}

TFindings TPluginHost::Run(int32_t aFunc, TSegmentList& aSegments, std::vector<std::string>& aWarnings,
                          const TProgress& aProgress) {
  TFindings findings;
  const std::size_t count = aSegments.Count();
  TRecordTexts texts;

  FProcessBegin(aFunc, nullptr);
  for (std::size_t i = 0; i < count; ++i) {
    // The identifier is the segment's index + 1, so that none is null.
    void* segId = reinterpret_cast<void*>(static_cast<uintptr_t>(i + 1));
    const TSegmentList::TEntry entry = aSegments.At(i);
    FProcessSegment(aFunc, texts.Build(entry.Input, entry.Segment, segId));
    if (aProgress) aProgress(i + 1, count);
  }
  // The check that GetFirstResult runs is where the plug-in's memory peaks.
  aSegments.DropPassedTexts();

  std::size_t unknownSegments = 0, withoutText = 0;
  for (TQAPluginResult* result = FGetFirstResult(aFunc); result; result = FGetNextResult(aFunc)) {
    // Skipped results count towards the limit too, so a plug-in that keeps returning unusable ones
    // still comes to an end.
    if (findings.List.size() + unknownSegments + withoutText >= CMaxResults) {
      aWarnings.push_back("the plug-in returned more than " + std::to_string(CMaxResults) +
                          " results; the rest is ignored");
      break;
    }
    // Identifiers run from 1 to count; the index is id - 1.
    const uintptr_t id = reinterpret_cast<uintptr_t>(result->SegId);
    if (id == 0 || id > count) {
      ++unknownSegments;
      continue;
    }
    if (!result->Text) {
      ++withoutText;
      continue;
    }
    // The word is copied before the next result is asked for, so the plug-in may reuse its result
    // record.
    if (!findings.Add(WideText(result->Text), static_cast<uint32_t>(id - 1))) {
      aWarnings.push_back("the plug-in's results exceed 4 GiB of words; the rest is ignored");
      break;
    }
  }
  // Reached after an early break as well, so every ProcessBegin gets its ProcessEnd on these
  // paths.
  FProcessEnd(aFunc);
  findings.Trim();

  if (unknownSegments)
    aWarnings.push_back(std::to_string(unknownSegments) + " result(s) named a segment that was not passed in");
  if (withoutText) aWarnings.push_back(std::to_string(withoutText) + " result(s) had no word");
  return findings;
}

}  // namespace QAHost
