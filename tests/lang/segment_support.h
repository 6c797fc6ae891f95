#pragma once
// Helpers of the segmentation tests: tokens as (text, class, flags) triples
// that print readably, and the invariants every token array must satisfy.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "lang/USegment.h"
#include "platform/CodePage.h"

namespace SegmentTest {

using Vesku::Lang::TVkLWord;
using Vesku::Lang::TVkLWordList;

inline std::string Utf8(std::u16string_view aText) { return Platform::ToUtf8(aText); }

// One expected or actual token.
struct TTok {
  std::u16string Text;
  TVkLWord::TWordClass Class;
  uint16_t Flags;
  uint16_t Extra = 0;
  friend bool operator==(const TTok&, const TTok&) = default;
};

inline void PrintTo(const TTok& aTok, std::ostream* aOut) {
  TVkLWord w;
  w.FClass = aTok.Class;
  w.FFlags = aTok.Flags;
  w.FExtraFlags = aTok.Extra;
  *aOut << "{\"" << Utf8(aTok.Text) << "\" " << Utf8(w.ClassAsString()) << " 0x" << std::hex << aTok.Flags
        << std::dec << " (" << Utf8(w.FlagsAsString()) << ")}";
}

inline std::vector<TTok> Tokens(const std::u16string& aSegment, const TVkLWordList& aList) {
  std::vector<TTok> tokens;
  for (const TVkLWord& w : aList.Words()) tokens.push_back({w.GetText(aSegment), w.FClass, w.FFlags, w.FExtraFlags});
  return tokens;
}

inline std::vector<TTok> Tokenize(const std::u16string& aSegment, TVkLWordList::TOptions aOptions = {},
                                  const Vesku::Lang::TVkLSpecialWordList* aSpecial = nullptr) {
  TVkLWordList list(aSegment, aOptions, aSpecial);
  return Tokens(aSegment, list);
}

// Gapless, ordered, non-empty tokens from 0 up to the end of the text or its
// first U+0000, each referring back to the list.
inline ::testing::AssertionResult HoldsInvariants(const std::u16string& aSegment, const TVkLWordList& aList) {
  size_t end = aSegment.find(u'\0');
  if (end == std::u16string::npos) end = aSegment.size();
  int64_t at = 0;
  for (size_t i = 0; i < aList.Words().size(); ++i) {
    const TVkLWord& w = aList.Words()[i];
    if (w.FPos != at)
      return ::testing::AssertionFailure() << "token " << i << " starts at " << w.FPos << ", expected " << at;
    if (w.FLen <= 0) return ::testing::AssertionFailure() << "token " << i << " is empty";
    if (w.FWordList != &aList) return ::testing::AssertionFailure() << "token " << i << " has another list";
    if (w.FClass < TVkLWord::wcWhiteSpace || w.FClass > TVkLWord::wcOther)
      return ::testing::AssertionFailure() << "token " << i << " has class " << int(w.FClass);
    at += w.FLen;
  }
  if (at != static_cast<int64_t>(end))
    return ::testing::AssertionFailure() << "tokens end at " << at << ", text at " << end;
  return ::testing::AssertionSuccess();
}

}  // namespace SegmentTest
