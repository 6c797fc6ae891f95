// A segment of random UTF-16 code units (little-endian byte pairs after a
// first byte that chooses the options, the special-words list, how long
// ranges are read and the Turkish rules). Every segment must give gapless,
// ordered, non-empty tokens that cover it up to its end or first U+0000;
// short segments must give exactly the tokens of the literal tokenizer, with
// the Turkish rules on and off, and every short one the tokens of the
// general split.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "lang/USegment.h"
#include "lang/USegmentInternal.h"
#include "segment_reference.h"

using namespace Vesku::Lang;

namespace {

const TVkLSpecialWordList& SpecialWords() {
  static const TVkLSpecialWordList* list = [] {
    auto* l = new TVkLSpecialWordList;
    for (const char16_t* t : {u"New York", u"New", u"mail", u"a", u"ab", u"x y", u"AT&T", u"<b", u"a<u",
                              u"1a", u"Co<ut", u"(", u"www", u"\u0130stanbul", u"3M"})
      l->Add(std::make_unique<TVkLSpecialWord>(t, 103, 0, 0));
    l->Sort();
    return l;
  }();
  return *list;
}

void Check(bool aCondition) {
  if (!aCondition) __builtin_trap();
}

// A comparison that fails says where before it stops the run.
void CheckSame(const std::vector<TVkLWord>& aLeft, const std::vector<TVkLWord>& aRight, const char* aWhat) {
  std::string why;
  if (SegmentReference::SameTokens(aLeft, aRight, why)) return;
  std::fprintf(stderr, "%s: %s\n", aWhat, why.c_str());
  __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  if (aSize < 1 || aSize > 200000) return 0;
  const uint8_t control = aData[0];
  TVkLWordList::TOptions options;
  options.FBits = control & 7;
  const bool turkish = (control & 0x40) != 0;
  if (turkish) options.Include(TVkLWordList::opTurkishRules);
  const TVkLSpecialWordList* special = (control & 8) ? &SpecialWords() : nullptr;
  static const int32_t kThresholds[] = {64, 0, 3, 64};
  Detail::SetAccelerationThreshold(kThresholds[(control >> 4) & 3]);

  // Exactly sized, so that a read past the terminator is caught.
  const size_t units = (aSize - 1) / 2;
  std::u16string segment(units, u'\0');
  for (size_t i = 0; i < units; ++i)
    segment[i] = static_cast<char16_t>(aData[1 + 2 * i] | (aData[2 + 2 * i] << 8));

  TVkLWordList list(segment, options, special);
  size_t end = segment.find(u'\0');
  if (end == std::u16string::npos) end = segment.size();
  int64_t at = 0;
  for (const TVkLWord& w : list.Words()) {
    Check(w.FPos == at && w.FLen > 0 && w.FWordList == &list);
    Check(w.FClass >= TVkLWord::wcWhiteSpace && w.FClass <= TVkLWord::wcOther);
    at += w.FLen;
  }
  Check(at == static_cast<int64_t>(end));

  if (end <= 96) {
    TVkLWordList owner(options);
    CheckSame(list.Words(), SegmentReference::Tokenize(segment, options, special, owner), "literal tokenizer");
  }
  // The direct split of plain words gives the general split's tokens, with
  // the Turkish rules too.
  if (end <= 4096) {
    Detail::SetPlainRunSplitting(false);
    const TVkLWordList general(segment, options, special);
    Detail::SetPlainRunSplitting(true);
    CheckSame(list.Words(), general.Words(), "general split");
  }
  return 0;
}
