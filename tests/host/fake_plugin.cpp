// A stand-in check plug-in for the host's tests: function 1 ("XX words")
// reports every word of a target that contains "xx", function 2 ("Silent")
// reports nothing. With FAKE_QA_TRACE set to a file name it appends one line
// per call it receives, so tests can see the calling order and the texts.
// With FAKE_QA_STRAY_RESULT set it also returns a result for a segment
// identifier it was never given.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "plugin/UPluginCommon.h"

namespace {

// Word owns its characters, which GetNextResult lends to the host; SegId is the host's own
// identifier, kept and handed back without being looked into.
struct TFound {
  std::u16string Word;
  void* SegId;
};

// The value starts zeroed, so the copied description ends in a zero although the loop stops before
// copying one.
TQAPluginDeclareInfo gInfo = [] {
  TQAPluginDeclareInfo info{};
  const char16_t description[] = u"Finds xx";
  for (std::size_t i = 0; description[i]; ++i) info.Description[i] = description[i];
  info.AllowsUnicode = VK_QA_TRUE;
  info.AllowsAnsi = VK_QA_TRUE;
  return info;
}();
// The function number that GetNextFunction gives next; it stays 0, meaning no listing has begun,
// until GetFirstFunction is called.
int32_t gCursor = 0;
std::vector<TFound> gFound;
std::size_t gNext = 0;
TQAPluginResultOptions gOptions{0, VK_QA_TRUE, VK_QA_TRUE};
// One record serves for all results: a further GetNextResult overwrites it, so the host must take
// what it needs first.
TQAPluginResult gResult{};

std::string Utf8(std::u16string_view aText) {
  std::string out;
  for (std::size_t i = 0; i < aText.size(); ++i) {
    uint32_t c = aText[i];
    // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < aText.size()) c = 0x10000 + ((c - 0xD800) << 10) + (aText[++i] - 0xDC00);
    if (c < 0x80) out += static_cast<char>(c);
    else if (c < 0x800) out += static_cast<char>(0xC0 | c >> 6), out += static_cast<char>(0x80 | (c & 0x3F));
    else if (c < 0x10000)
      out += static_cast<char>(0xE0 | c >> 12), out += static_cast<char>(0x80 | (c >> 6 & 0x3F)),
          out += static_cast<char>(0x80 | (c & 0x3F));
    else
      out += static_cast<char>(0xF0 | c >> 18), out += static_cast<char>(0x80 | (c >> 12 & 0x3F)),
          out += static_cast<char>(0x80 | (c >> 6 & 0x3F)), out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

void Trace(const std::string& aLine) {
  const char* path = std::getenv("FAKE_QA_TRACE");
  if (!path || !*path) return;
  // Append mode keeps the lines of earlier runs, and closing after each line leaves the file
  // complete for a test to read at once.
  if (FILE* file = std::fopen(path, "ab")) {
    std::string line;
    for (char c : aLine) line += c == '\n' ? std::string("<LF>") : std::string(1, c);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), file);
    std::fclose(file);
  }
}

bool IsWordUnit(char16_t c) {
  // All units from 0x80 up count, so Turkish letters and both halves of a surrogate pair stay
  // inside a word; a backslash, a quote or an angle bracket ends it.
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c >= 0x80;
}

}  // namespace

extern "C" {

VK_PLUGIN_EXPORT const char* VK_PLUGIN_CALL GetFunctionName(int32_t aFunc) {
  return aFunc == 1 ? "XX words" : aFunc == 2 ? "Silent" : "";
}

VK_PLUGIN_EXPORT TQAPluginResult* VK_PLUGIN_CALL GetNextResult(int32_t aFunc) {
  Trace("next " + std::to_string(aFunc));
  if (aFunc != 1 || gNext >= gFound.size()) return nullptr;
  // The pointer leads into gFound and holds until that list changes, at the latest when ProcessEnd
  // clears it.
  gResult.Text = gFound[gNext].Word.c_str();
  gResult.SegId = gFound[gNext].SegId;
  gResult.Options = &gOptions;
  ++gNext;
  return &gResult;
}

VK_PLUGIN_EXPORT TQAPluginResult* VK_PLUGIN_CALL GetFirstResult(int32_t aFunc) {
  Trace("first " + std::to_string(aFunc));
  gNext = 0;
  // Goes to the back of the list, so it comes out after the real results.
  if (std::getenv("FAKE_QA_STRAY_RESULT")) gFound.push_back({u"stray", reinterpret_cast<void*>(uintptr_t{0xDEAD0})});
  if (aFunc != 1 || gFound.empty()) return nullptr;
  // Going through GetNextResult puts a "next" line after the "first" line in the trace whenever
  // there is a result.
  return GetNextResult(aFunc);
}

VK_PLUGIN_EXPORT void* VK_PLUGIN_CALL ProcessSegment(int32_t aFunc, TQASegmentInfo aSegInfo) {
  const std::u16string target = aSegInfo.WTarget ? aSegInfo.WTarget : u"";
  Trace("segment " + std::to_string(aFunc) + " " + Utf8(target) + " | " + (aSegInfo.Target ? aSegInfo.Target : "(null)") +
        " | " + Utf8(aSegInfo.WSource ? aSegInfo.WSource : u""));
  if (aFunc != 1) return nullptr;
  std::size_t i = 0;
  while (i < target.size()) {
    while (i < target.size() && !IsWordUnit(target[i])) ++i;
    const std::size_t start = i;
    while (i < target.size() && IsWordUnit(target[i])) ++i;
    // After trailing separators the word is empty; it holds no "xx", so it needs no test of its
    // own.
    const std::u16string word = target.substr(start, i - start);
    if (word.find(u"xx") != std::u16string::npos) gFound.push_back({word, aSegInfo.SegId});
  }
  return nullptr;
}

VK_PLUGIN_EXPORT void VK_PLUGIN_CALL ProcessEnd(int32_t aFunc) {
  Trace("end " + std::to_string(aFunc));
  gFound.clear();
}

VK_PLUGIN_EXPORT void VK_PLUGIN_CALL ProcessBegin(int32_t aFunc, void*) {
  const char* batch = std::getenv("NORVIX_SPELLER_BATCH");
  Trace("begin " + std::to_string(aFunc) + " batch=" + (batch ? batch : "(unset)"));
  // Drops what is left of a run that did not reach ProcessEnd; gNext is reset later, in
  // GetFirstResult.
  gFound.clear();
}

VK_PLUGIN_EXPORT void VK_PLUGIN_CALL SetConfigFile(const char* aFileName) {
  Trace(std::string("config ") + (aFileName ? aFileName : "(null)"));
}

VK_PLUGIN_EXPORT TQAPluginDeclareInfo* VK_PLUGIN_CALL GetDeclareInfo(void) {
  Trace("declare-info");
  return &gInfo;
}

VK_PLUGIN_EXPORT int32_t VK_PLUGIN_CALL GetNextFunction(void) {
  // Returns the current number and moves on: 1, 2, then 0 as the end mark. It writes no trace, so
  // a whole listing leaves one "functions" line.
  if (gCursor > 0 && gCursor <= 2) return gCursor++;
  return 0;
}

VK_PLUGIN_EXPORT int32_t VK_PLUGIN_CALL GetFirstFunction(void) {
  Trace("functions");
  gCursor = 1;
  return GetNextFunction();
}

VK_PLUGIN_EXPORT const char16_t* VK_PLUGIN_CALL GetDeclareName(void) {
  Trace("declare-name");
  return u"Fake";
}

}  // extern "C"
