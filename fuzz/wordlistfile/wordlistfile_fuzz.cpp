// A special-words file's bytes, loaded from disk as the special-words file and
// as an addendum, then looked up in with keys taken from the file itself. The
// list must come out sorted, every entry well formed, every look-up agree with
// a plain linear one.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "lang/USegment.h"
#include "platform/CodePage.h"
#include "platform/Unicode.h"

using namespace Vesku::Lang;

namespace {

void Check(bool aCondition) {
  if (!aCondition) __builtin_trap();
}

const std::string& FilePath() {
  static const std::string path = [] {
    std::random_device random;
    const auto folder = std::filesystem::temp_directory_path() / ("vk-fuzz-wordlistfile-" + std::to_string(random()));
    std::filesystem::create_directories(folder);
    return (folder / "tr_TR.nvsw").string();
  }();
  return path;
}

bool Begins(const std::u16string& aKey, const std::u16string& aText) {
  return aKey.size() >= aText.size() && aKey.compare(0, aText.size(), aText) == 0;
}

// The look-up as a plain walk: a linear search for the first entry not below
// the key, then back through the entries that share a first word.
bool LinearFind(const TVkLSpecialWordList& aList, const std::u16string& aKey, int32_t& aPos) {
  int32_t i = 0;
  while (i < aList.Count() && aList[i].FText < aKey) ++i;
  if (i < aList.Count() && aList[i].FText == aKey) {
    aPos = i;
    return true;
  }
  if (i == 0) return false;
  int32_t k = i - 1;
  if (Begins(aKey, aList[k].FText)) {
    aPos = k;
    return true;
  }
  while (k > 0) {
    --k;
    const std::u16string_view lead = aList[k].LeadingWord();
    if (lead.empty() || !aList[k + 1].FText.starts_with(lead)) return false;
    if (Begins(aKey, aList[k].FText)) {
      aPos = k;
      return true;
    }
  }
  return false;
}

void CheckList(const TVkLSpecialWordList& aList, bool aTwins) {
  for (int32_t i = 0; i < aList.Count(); ++i) {
    const TVkLSpecialWord& w = aList[i];
    Check(!w.FText.empty() && w.FText[0] > u' ' && w.FText.find_first_of(u"\t\n") == std::u16string::npos);
    Check(w.FType == 0 || (w.FType >= 101 && w.FType <= 107));
    Check(w.FGender == 0 || w.FGender == u'F' || w.FGender == u'M' || w.FGender == u'N');
    Check(w.FNumber == 0 || w.FNumber == u'N' || w.FNumber == u'P' || w.FNumber == u'S');
    if (i > 0) Check(TVkLSpecialWordComparer::Compare(aList[i - 1], w) <= 0);
    int32_t pos = -1;
    Check(aList.BinarySearch(w.FText, pos) && pos <= i && aList[pos].FText == w.FText);
    if (aTwins) Check(aList.BinarySearch(Platform::UpperCase(w.FText), pos));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  if (aSize > 100000) return 0;
  const std::string bytes(reinterpret_cast<const char*>(aData), aSize);
  std::ofstream(FilePath(), std::ios::binary | std::ios::trunc) << bytes;

  TVkLSpecialWordList list(FilePath());
  CheckList(list, true);
  const int32_t count = list.Count();
  list.LoadFromFile(FilePath(), true);
  CheckList(list, false);
  Check(list.Count() >= count);

  // Keys: every entry, the entry with more text after it, every beginning of
  // the decoded file, and the empty key.
  std::vector<std::u16string> keys = {u""};
  for (int32_t i = 0; i < list.Count() && i < 64; ++i) {
    keys.push_back(list[i].FText);
    keys.push_back(list[i].FText + u" x");
    keys.push_back(list[i].FText.substr(0, list[i].FText.size() / 2));
  }
  const std::u16string text = Platform::DecodeCodePage(Platform::CP_UTF8, bytes);
  for (size_t i = 0; i < text.size() && i < 64; ++i) keys.push_back(text.substr(i));
  for (std::u16string& key : keys) {
    key = key.substr(0, key.find(u'\0'));
    int32_t fast = -1, slow = -1;
    const bool found = list.Find(key.c_str(), fast);
    Check(found == LinearFind(list, key, slow));
    if (found) Check(fast == slow && Begins(key, list[fast].FText));
  }
  return 0;
}
