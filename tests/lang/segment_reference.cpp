/*
 * Splits a segment into words, white space, tags, numbers and signs by plain steps over a vector,
 * and compares two such token lists. Tokenize makes a TReference for one run: Clean blanks escaped
 * control pairs in a working copy, Scan walks that copy and cuts it at white space and tags,
 * AddWord cuts the words further, and PostProcess merges and reclassifies the result. Positions
 * found in the working copy are used in the original text as well, so cleaning must keep the
 * length. Classify, MatchTag, MatchEnclosure and IsBreakChar are called and not rebuilt here.
 * SameTokens then names the first difference between two lists.
 */
#include "segment_reference.h"

#include <string_view>

#include "platform/Unicode.h"

namespace SegmentReference {

using namespace Vesku::Lang;
using W = TVkLWord;

namespace {

// Meant for a single Run: FWords is filled but not cleared, so a second call would append to the
// first result. It keeps references to the segment and the owner, which must outlive it.
class TReference {
 public:
  TReference(const std::u16string& aSegment, TVkLWordList& aOwner, const TVkLSpecialWordList* aSpecial)
      : FSeg(aSegment), FOwner(aOwner), FSpecial(aSpecial) {}

  std::vector<W> Run(TVkLWordList::TOptions aOptions) {
    const char16_t* seg = FSeg.c_str();
    // The text ends at its first null, even if the string object is longer.
    size_t n = 0;
    while (seg[n]) ++n;
    FText = std::u16string(seg, n);
    Clean(aOptions);
    if (n == 0) return {};
    Scan();
    if (!FWords.empty()) PostProcess();
    return FWords;
  }

 private:
  // stTag is used only between "<ut>" and "</ut>". Other tags are matched whole by MatchTag while
  // the state stays stWord.
  enum TState { stWhite, stWord, stTag };

  // The length is tested first because substr throws when p lies beyond the end.
  bool Starts(size_t p, std::u16string_view s) const {
    return FText.size() >= p + s.size() && std::u16string_view(FText).substr(p, s.size()) == s;
  }
  // Gives 0 past the end, which ends the loop in Scan and lets callers look ahead without a range
  // check.
  char16_t At(size_t p) const { return p < FText.size() ? FText[p] : 0; }
  bool White(size_t p) const { return Platform::IsWhiteSpace(At(p)); }

  // Blanks the pairs \n, \r and \t. One option does so unconditionally, the other only if some
  // pair is followed by a backslash or an upper-case letter: "\nHello" qualifies, "C:\new" does
  // not. A single such pair is enough to clean the whole text.
  void Clean(TVkLWordList::TOptions aOptions) {
    auto pair = [&](size_t i) {
      return FText[i] == u'\\' && i + 1 < FText.size() &&
             (FText[i + 1] == u'n' || FText[i + 1] == u'r' || FText[i + 1] == u't');
    };
    bool clean = aOptions.Contains(TVkLWordList::opCleanAllRTFEscapedChars);
    if (!clean && aOptions.Contains(TVkLWordList::opCleanDetectedRTFEscapedChars)) {
      for (size_t i = 0; i < FText.size() && !clean; ++i)
        if (pair(i)) clean = At(i + 2) == u'\\' || Platform::IsUpper(At(i + 2));
    }
    if (!clean) return;
    const std::u16string original = FText;
    for (size_t i = 0; i < original.size(); ++i) {
      // A backslash right after another one is itself escaped, so its pair stays.
      if (original[i] == u'\\' && i + 1 < original.size() &&
          (original[i + 1] == u'n' || original[i + 1] == u'r' || original[i + 1] == u't') &&
          (i == 0 || original[i - 1] != u'\\')) {
        // Two characters become two spaces, which keeps each position in FText valid in FSeg.
        FText[i] = u' ';
        FText[i + 1] = u' ';
      }
    }
  }

  // Turns the half-open range [a, b) into position and length. AddWord may split the token at
  // once, so one call can append several.
  void Emit(size_t a, size_t b, W::TWordClass c) {
    AddWord(W::Create(&FOwner, static_cast<int32_t>(a), static_cast<int32_t>(b - a), c), -1);
  }

  // The text from begin to p is read but not yet emitted. Each branch that emits it must also move
  // begin, or the same text would be emitted twice.
  void Scan() {
    TState state = White(0) ? stWhite : Starts(0, u"<ut>") ? stTag : stWord;
    size_t p = 0, begin = 0;
    while (At(p) != 0) {
      if (state == stWhite) {
        if (White(p)) {
          ++p;
        } else {
          if (p > begin) {
            Emit(begin, p, W::wcWhiteSpace);
            begin = p;
          }
          // p stays where it is, so the same character is read again as part of a word and a tag
          // right after white space is noticed.
          state = stWord;
        }
      } else if (state == stWord) {
        if (Starts(p, u"<ut>")) {
          if (p > begin) {
            size_t end = p;
            TState st = state;
            if (SpecialRun(begin, end, st)) {
              // The special word ran past the start of the tag, so scanning resumes behind it. If
              // it ended exactly at p, nothing is pending and the tag is handled as usual.
              if (end > p) {
                p = end;
                state = st;
                continue;
              }
            } else {
              Emit(begin, p, W::wcWord);
            }
            begin = p;
          }
          p += 4;
          state = stTag;
        } else if (At(p) == u'<' && MatchTag(FText.c_str() + p) != FText.c_str() + p) {
          const size_t e = static_cast<size_t>(MatchTag(FText.c_str() + p) - FText.c_str());
          if (p > begin) {
            size_t end = p;
            TState st = state;
            if (SpecialRun(begin, end, st)) {
              if (end > p) {
                p = end;
                state = st;
                continue;
              }
            } else {
              Emit(begin, p, W::wcWord);
            }
          }
          Emit(p, e, W::wcTag);
          begin = p = e;
        } else if (White(p)) {
          if (p > begin) {
            size_t end = p;
            TState st = state;
            if (SpecialRun(begin, end, st)) {
              // end can lie beyond p, since a special word may itself contain white space; the
              // state was chosen from the character found there.
              p = end;
              state = st;
              continue;
            }
            Emit(begin, p, W::wcWord);
            begin = p;
          }
          state = stWhite;
        } else {
          ++p;
        }
      } else {
        if (Starts(p, u"</ut>")) {
          p += 5;
          Emit(begin, p, W::wcTag);
          begin = p;
          state = stWord;
        } else {
          ++p;
        }
      }
    }
    // Emits what is pending at the end of the text. A "<ut>" that was not closed becomes a tag
    // reaching to the end.
    if (p > begin) {
      if (state == stWord) {
        size_t end = p;
        TState st = state;
        if (!SpecialRun(begin, end, st)) Emit(begin, p, W::wcWord);
      } else {
        Emit(begin, p, state == stWhite ? W::wcWhiteSpace : W::wcTag);
      }
    }
  }

  // Looks for one special word in [begin, end), starting at the first letter, or at the digits
  // directly before it: in "(3com" the search starts at the "3". Returns true only when that word
  // reaches end or passes it, and then sets end and state for the scan.
  bool SpecialRun(size_t& begin, size_t& end, TState& state) {
    if (!FSpecial) return false;
    size_t q = begin;
    while (q < end && !Platform::IsLetter(At(q))) ++q;
    if (q >= end) return false;
    while (q > begin && Platform::IsAsciiDigit(At(q - 1))) --q;
    int32_t index = 0;
    if (!FSpecial->Find(FText.c_str() + q, index)) return false;
    // Texts with these beginnings are left alone, so that the host rules can take them whole.
    for (std::u16string_view h : {u"www.", u"ftp.", u"smtp.", u"mail.", u"webmail."})
      if (Starts(q, h)) return false;
    const TVkLSpecialWord& word = (*FSpecial)[index];
    const size_t r = q + word.FText.size();
    // The special word must end where it stands and not be the start of a longer word, an address
    // or a URI.
    if (Platform::IsLetterOrDigit(At(r)) || At(r) == u'@' || Starts(r, u"://")) return false;
    if (q > begin) Emit(begin, q, W::wcWord);
    W special = W::Create(&FOwner, static_cast<int32_t>(q), static_cast<int32_t>(r - q), W::wcOther);
    // Pushed directly and not through AddWord, whose SetFlags call and cuts would apply to it
    // otherwise.
    special.FFlags = word.FType;
    FWords.push_back(special);
    begin = r;
    if (r >= end) {
      end = r;
      state = White(r) ? stWhite : stWord;
      return true;
    }
    // False does not mean that nothing was emitted: begin may have moved behind a special word,
    // and the caller emits only the remainder.
    return false;
  }

  // Points into the original text, so the recognizers see the escape pairs that Clean blanked for
  // Scan.
  const char16_t* Ptr(int32_t aPos) const { return FSeg.c_str() + aPos; }
  // Read from the owner and not from the options given to Run, so the caller must set the option
  // on the owner as well.
  bool Apostrophes() const { return FOwner.Options().Contains(TVkLWordList::opNonBreakableApostrophes); }

  // Cuts token k at c and adds the rest after it.
  void Cut(size_t k, int32_t c) {
    W& t = FWords[k];
    // Built before t is shortened, as its length comes from the old one. AddWord comes last
    // because inserting may move the vector and leave t dangling.
    const W rest = W::Create(&FOwner, c, t.FPos + t.FLen - c, W::wcWord);
    t.FLen = c - t.FPos;
    t.SetFlags(FSeg);
    AddWord(rest, static_cast<int32_t>(k) + 1);
  }

  // Sets the flags, inserts at aIndex or appends for -1, then runs five cutting passes from the
  // new token to the end of the list. Each cut adds its rest through AddWord again, so the rests
  // go through all the passes too.
  int32_t AddWord(W aWord, int32_t aIndex) {
    aWord.SetFlags(FSeg);
    size_t pos;
    if (aIndex < 0) {
      FWords.push_back(aWord);
      pos = FWords.size() - 1;
    } else {
      pos = static_cast<size_t>(aIndex);
      FWords.insert(FWords.begin() + aIndex, aWord);
    }
    if (!FWords[pos].Breakable()) return static_cast<int32_t>(pos);
    for (int pass = 0; pass < 5; ++pass) {
      for (size_t k = pos; k < FWords.size(); ++k) {
        if (!FWords[k].Breakable()) continue;
        // A copy, because the cuts below can reallocate the vector.
        const W t = FWords[k];
        const int32_t s = t.FPos, e = t.FPos + t.FLen;
        switch (pass) {
          case 0: {
            W::TWordClass cls = W::wcWord;
            uint16_t flags = 0;
            const char16_t* r = Classify(Ptr(s), Ptr(e), cls, flags, Apostrophes());
            // Cuts off a recognized beginning: for "3,x" Classify returns 1 and the rest is ",x".
            // A token recognized to its end needs no cut.
            if (r > Ptr(s) && r < Ptr(e)) Cut(k, static_cast<int32_t>(r - FSeg.c_str()));
            break;
          }
          case 1: {
            int32_t n = 0;
            if (t.FLen > 2 && MatchEnclosure(Ptr(s), Ptr(e), n)) {
              FWords[k].FLen = n;
              FWords[k].SetFlags(FSeg);
              // The closing mark goes in first and the middle then takes the same index, which
              // pushes the mark behind it. For "(*abc*)" n is 2, so the parts have 2, 3 and 2
              // units.
              AddWord(W::Create(&FOwner, e - n, n, W::wcWord), static_cast<int32_t>(k) + 1);
              AddWord(W::Create(&FOwner, s + n, e - s - 2 * n, W::wcWord), static_cast<int32_t>(k) + 1);
            }
            break;
          }
          case 2: {
            int32_t b = s;
            // Skips leading break characters until something recognizable starts, and cuts there.
            // The last unit is not skipped.
            while (b < e - 1 && IsBreakChar(FSeg[static_cast<size_t>(b)])) {
              ++b;
              W::TWordClass cls = W::wcWord;
              uint16_t flags = 0;
              if (Classify(Ptr(b), Ptr(e), cls, flags, Apostrophes()) != Ptr(b)) {
                Cut(k, b);
                break;
              }
            }
            break;
          }
          case 3:
            if (IsBreakChar(FSeg[static_cast<size_t>(s)])) Cut(k, s + 1);
            break;
          case 4:
            for (int32_t c = s; c < e; ++c) {
              // Only the first break character is handled here; the rest goes through AddWord,
              // which deals with later ones.
              if (IsBreakChar(FSeg[static_cast<size_t>(c)])) {
                Cut(k, c);
                break;
              }
            }
            break;
        }
      }
    }
    return static_cast<int32_t>(pos);
  }

  bool Is(const W& w, std::u16string_view chars) const {
    return w.FLen == 1 && chars.find(FSeg[static_cast<size_t>(w.FPos)]) != std::u16string_view::npos;
  }

  // The order of the steps matters. The second turns lone marks into punctuation, which the third
  // and fifth look for, and the fourth sees only the full stops that the third has not merged into
  // abbreviations.
  void PostProcess() {
    // 1
    {
      int32_t last = static_cast<int32_t>(FWords.size()) - 1;
      while (last >= 1 && FWords[static_cast<size_t>(last)].FClass == W::wcWhiteSpace) --last;
      if (last >= 1) {
        W& w = FWords[static_cast<size_t>(last)];
        // Gives the final mark its own token, so "3." at the end becomes "3" and ".". A length of
        // at least 2 leaves the first part nonempty.
        if (w.FClass != W::wcSymbol && w.FClass != W::wcOther && w.FLen >= 2 &&
            Platform::IsPunctuation(FSeg[static_cast<size_t>(w.FPos + w.FLen - 1)])) {
          w.FLen -= 1;
          w.SetFlags(FSeg);
          const int32_t at = w.FPos + w.FLen;
          AddWord(W::Create(&FOwner, at, 1, W::wcWord), last + 1);
        }
      }
    }
    // 2
    for (W& w : FWords) {
      // Compares the whole mask: a word with a further flag keeps its class.
      if (w.FClass == W::wcWord && w.FFlags == 0x20) {
        w.FClass = W::wcPunctuation;
        w.SetFlags(FSeg);
      } else if (w.FClass == W::wcWord && w.FFlags == 0x80) {
        w.FClass = W::wcSymbol;
        w.SetFlags(FSeg);
      }
    }
    // 3
    const int32_t count3 = static_cast<int32_t>(FWords.size());
    // Runs from right to left, so erasing a token behind i does not shift those still to be
    // visited.
    for (int32_t i = count3 - 3; i >= 0; --i) {
      auto tok = [&](int32_t k) -> W* { return k < static_cast<int32_t>(FWords.size()) ? &FWords[static_cast<size_t>(k)] : nullptr; };
      W& t = FWords[static_cast<size_t>(i)];
      if (!(t.FClass == W::wcWord && t.FLen <= 5 && !(t.FFlags & (0x08 | 0x20 | 0x80)) && !(t.FFlags & 0x02) &&
            (t.FFlags & (0x04 | 0x01))))
        continue;
      W* stop = tok(i + 1);
      if (!stop || stop->FClass != W::wcPunctuation || !Is(*stop, u".")) continue;
      int32_t j = i + 2;
      while (tok(j) && tok(j)->FClass == W::wcTag) ++j;
      if (!tok(j)) continue;
      bool abbreviation = false;
      if (tok(j)->FClass == W::wcWhiteSpace) {
        while (tok(j) && (tok(j)->FClass == W::wcWhiteSpace || tok(j)->FClass == W::wcTag)) ++j;
        if (W* y = tok(j)) {
          if (y->FClass == W::wcWord && !(y->FFlags & 0x01)) abbreviation = true;
          else if (y->FClass == W::wcPunctuation && Is(*y, u"([{")) {
            W* z = tok(j + 1);
            abbreviation = z && z->FClass == W::wcWord && (z->FFlags & 0x02) && !(z->FFlags & 0x01);
          }
        }
      } else if (tok(j)->FClass == W::wcPunctuation && Is(*tok(j), u")]}")) {
        int32_t k = j + 1;
        while (tok(k) && (tok(k)->FClass == W::wcWhiteSpace || tok(k)->FClass == W::wcTag)) ++k;
        abbreviation = tok(k) != nullptr;
      } else if (tok(j)->FClass == W::wcPunctuation && Is(*tok(j), u",.:;")) {
        abbreviation = true;
      }
      if (abbreviation) {
        // The word takes in the full stop and the stop's own token goes. The abbreviation flag is
        // added after SetFlags, so that the call cannot undo it.
        t.FLen += 1;
        t.SetFlags(FSeg);
        t.FFlags |= W::cfAbbreviation;
        FWords.erase(FWords.begin() + i + 1);
      }
    }
    // 4
    for (size_t i = 0; i < FWords.size(); ++i) {
      if (FWords[i].FClass != W::wcPunctuation || !Is(FWords[i], u".")) continue;
      size_t k = i + 1;
      while (k < FWords.size() && FWords[k].FClass == W::wcWhiteSpace) ++k;
      // Marks the last white space after a full stop, or the stop itself when it is the last
      // token. A stop followed directly by other text gets no mark.
      if (k > i + 1) FWords[k - 1].FExtraFlags |= 1;
      else if (i + 1 == FWords.size()) FWords[i].FExtraFlags |= 1;
    }
    // 5
    if (Apostrophes()) {
      const int32_t count5 = static_cast<int32_t>(FWords.size());
      for (int32_t i = count5 - 3; i >= 0; --i) {
        // A merge shortens the list by two, so an index that was in range at the start may no
        // longer have two tokens after it. With five tokens for rock'n'roll, i = 2 joins the end,
        // i = 1 is skipped here and i = 0 joins the rest, if the merged token is still a wcWord.
        if (i + 2 >= static_cast<int32_t>(FWords.size())) continue;
        W& t = FWords[static_cast<size_t>(i)];
        const W a = FWords[static_cast<size_t>(i) + 1];
        const W b = FWords[static_cast<size_t>(i) + 2];
        if (t.FClass == W::wcWord && a.FClass == W::wcPunctuation && Is(a, u"'\u2019") && b.FClass == W::wcWord) {
          t.FLen = b.FPos + b.FLen - t.FPos;
          t.SetFlags(FSeg);
          if ((b.FFlags & 0x01) && !(b.FFlags & 0x04)) t.FFlags |= W::cfUpperApostrophed;
          FWords.erase(FWords.begin() + i + 1, FWords.begin() + i + 3);
        }
      }
    }
    // 6
    if (FSpecial) {
      // Looks up whole tokens, after the merges, so a word joined across its apostrophe can be
      // found too.
      for (W& w : FWords) {
        int32_t index = 0;
        if (w.FClass == W::wcWord && w.FLen >= 2 &&
            FSpecial->BinarySearch(std::u16string_view(FSeg).substr(static_cast<size_t>(w.FPos), static_cast<size_t>(w.FLen)),
                                   index)) {
          w.FClass = W::wcOther;
          w.FFlags = (*FSpecial)[index].FType;
        }
      }
    }
  }

  const std::u16string& FSeg;
  TVkLWordList& FOwner;
  const TVkLSpecialWordList* FSpecial;
  // Used for finding white space, tags and special words; flags and classes are worked out from
  // FSeg.
  std::u16string FText;  // the working text
  std::vector<W> FWords;
};

}  // namespace

// aSpecialWords may be null, which skips both the search during the scan and the lookup at the
// end.
std::vector<W> Tokenize(const std::u16string& aSegment, TVkLWordList::TOptions aOptions,
                        const TVkLSpecialWordList* aSpecialWords, TVkLWordList& aOwner) {
  return TReference(aSegment, aOwner, aSpecialWords).Run(aOptions);
}

bool SameTokens(const std::vector<W>& aLeft, const std::vector<W>& aRight, std::string& aWhy) {
  // Runs to the longer length, so a differing token is reported before a differing count. aWhy is
  // written only on a difference.
  for (size_t i = 0; i < std::max(aLeft.size(), aRight.size()); ++i) {
    if (i >= aLeft.size() || i >= aRight.size()) {
      aWhy = "token counts differ: " + std::to_string(aLeft.size()) + " and " + std::to_string(aRight.size());
      return false;
    }
    const W& a = aLeft[i];
    const W& b = aRight[i];
    if (a.FPos != b.FPos || a.FLen != b.FLen || a.FClass != b.FClass || a.FFlags != b.FFlags ||
        a.FExtraFlags != b.FExtraFlags) {
      aWhy = "token " + std::to_string(i) + ": (" + std::to_string(a.FPos) + "," + std::to_string(a.FLen) + "," +
             std::to_string(a.FClass) + "," + std::to_string(a.FFlags) + "," + std::to_string(a.FExtraFlags) +
             ") vs (" + std::to_string(b.FPos) + "," + std::to_string(b.FLen) + "," + std::to_string(b.FClass) +
             "," + std::to_string(b.FFlags) + "," + std::to_string(b.FExtraFlags) + ")";
      return false;
    }
  }
  return true;
}

}  // namespace SegmentReference
