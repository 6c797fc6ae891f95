#pragma once
// A plain, literal tokenizer to compare TVkLWordList with: the scanner, the
// recursive splitting passes that revisit every later token, and the rules
// after scanning with deletions from the middle of the array, built only on
// the public token operations and recognizers (which scan directly). Slow on
// long runs; meant for short texts in tests and in the fuzz target.
#include <string>
#include <vector>

#include "lang/USegment.h"

namespace SegmentReference {

// The tokens of aSegment; every token's FWordList is aOwner, whose options
// give the apostrophe rules (as TVkLWordList's own options do).
std::vector<Vesku::Lang::TVkLWord> Tokenize(const std::u16string& aSegment,
                                            Vesku::Lang::TVkLWordList::TOptions aOptions,
                                            const Vesku::Lang::TVkLSpecialWordList* aSpecialWords,
                                            Vesku::Lang::TVkLWordList& aOwner);

// True when both token arrays agree in position, length, class and flags;
// otherwise aWhy names the first difference.
bool SameTokens(const std::vector<Vesku::Lang::TVkLWord>& aLeft, const std::vector<Vesku::Lang::TVkLWord>& aRight,
                std::string& aWhy);

}  // namespace SegmentReference
