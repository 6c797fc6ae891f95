#pragma once
// A plain, literal tokenizer to compare TVkLWordList with: the scanner, the
// recursive splitting passes that revisit every later token, and the rules
// after scanning with deletions from the middle of the array, built only on
// the public token operations and recognizers (which scan directly). Slow on
// long runs; meant for short texts in tests and in the fuzz target.
//
// It knows the Turkish rules too (opTurkishRules): paths kept by escape
// cleaning and made one token at a run's start, placeholders as tags, mail
// addresses in angle brackets, host names without "www." (through Classify),
// accelerator markers that do not cut a word, suffix marks and the marks of
// code in running text. For those it calls the recognizers of lang/UTurkish.h
// that have table tests of their own: MatchPath, MatchPlaceholder,
// MatchBracketedEmail, MatchHostName (in Classify), AcceleratorIndex (in
// SetFlags), MatchBackticked, MatchOptionList, MatchOption, MatchIdentifier
// and IsMetavar.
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
