/*
 * Splits a text into tokens by the plainest route, one code unit and one full pass at a time, and
 * compares two token arrays field by field. Tokenize runs a fresh TReference: Run copies the text
 * up to its first U+0000, Clean blanks escapes in that copy, and Scan walks it with three states
 * to find the borders of tags, white space and word runs. Each word run goes through AddWord,
 * which splits it in five passes and calls itself for the pieces. PostProcess then reclasses,
 * joins and marks the finished tokens in a fixed order. Clean replaces units one for one, so a
 * position means the same place in the copy and in the original segment, from which flags and
 * splits are read.
 */
#include "segment_reference.h"

#include <algorithm>
#include <string_view>

#include "lang/UTurkish.h"
#include "platform/Unicode.h"

namespace SegmentReference {

using namespace Vesku::Lang;
using W = TVkLWord;

namespace {

// Holds the state of one run over one text. FWords is filled as the run goes on and never cleared,
// so an object serves for a single call of Run.
class TReference {
 public:
  TReference(const std::u16string& aSegment, TVkLWordList& aOwner, const TVkLSpecialWordList* aSpecial)
      : FSeg(aSegment), FOwner(aOwner), FSpecial(aSpecial) {}

  // aOptions decides only what Clean does. Turkish() and Apostrophes() ask the owner's options, so
  // the caller has to give the owner the same set.
  std::vector<W> Run(TVkLWordList::TOptions aOptions) {
    const char16_t* seg = FSeg.c_str();
    size_t n = 0;
    while (seg[n]) ++n;
    FText = std::u16string(seg, n);
    Clean(aOptions);
    if (n == 0) return {};
    Scan();
    // MarkCode reads FWords.back(), so an empty array must not get there.
    if (!FWords.empty()) PostProcess();
    return FWords;
  }

 private:
  enum TState { stWhite, stWord, stTag };

  bool Starts(size_t p, std::u16string_view s) const {
    return FText.size() >= p + s.size() && std::u16string_view(FText).substr(p, s.size()) == s;
  }
  // Gives 0 past the end. Look-ahead such as At(i + 2) needs no bounds check, and since FText was
  // cut at its first U+0000, 0 means the end and nothing else.
  char16_t At(size_t p) const { return p < FText.size() ? FText[p] : 0; }
  bool White(size_t p) const { return Platform::IsWhiteSpace(At(p)); }

  // Overwrites both units of an escape with spaces instead of removing them, which keeps all later
  // positions valid in FSeg.
  void Clean(TVkLWordList::TOptions aOptions) {
    auto pair = [&](size_t i) {
      return FText[i] == u'\\' && i + 1 < FText.size() &&
             (FText[i + 1] == u'n' || FText[i + 1] == u'r' || FText[i + 1] == u't');
    };
    bool clean = aOptions.Contains(TVkLWordList::opCleanAllRTFEscapedChars);
    if (!clean && aOptions.Contains(TVkLWordList::opCleanDetectedRTFEscapedChars)) {
      // One telling escape turns cleaning on for the whole text: a pair directly followed by a
      // capital or another backslash. In "a\nBir" the unit after the pair is "B", so every pair is
      // cleaned; "a\nbir" alone leaves the text as it is.
      for (size_t i = 0; i < FText.size() && !clean; ++i)
        if (pair(i)) clean = At(i + 2) == u'\\' || Platform::IsUpper(At(i + 2));
    }
    if (!clean) return;
    const std::u16string original = FText;
    // With the Turkish rules, a path that starts the run of non-white code
    // units keeps its escapes; the run starts after white space or after the
    // last blanked escape, and the path is read in the text cleaned so far.
    size_t runStart = 0;
    for (size_t i = 0; i < original.size(); ++i) {
      if (Platform::IsWhiteSpace(original[i])) {
        runStart = i + 1;
        continue;
      }
      // A backslash just before keeps the pair from being an escape. In "\\n" with two
      // backslashes, the first is followed by a backslash and the second has one before it, so
      // nothing is blanked.
      if (original[i] == u'\\' && i + 1 < original.size() &&
          (original[i + 1] == u'n' || original[i + 1] == u'r' || original[i + 1] == u't') &&
          (i == 0 || original[i - 1] != u'\\')) {
        size_t start = 0;
        // When no path is found PathAt returns runStart, which is never above i, so the escape is
        // blanked. A path that ends after i keeps it.
        if (Turkish() && i < PathAt(runStart, start)) continue;
        FText[i] = u' ';
        FText[i + 1] = u' ';
        runStart = i + 2;
      }
    }
  }

  bool Turkish() const { return FOwner.Options().Contains(TVkLWordList::opTurkishRules); }

  // A file path at p, which follows white space or starts the text, after
  // at most one opening bracket or quote: its end (aStart: where it
  // begins), or p.
  size_t PathAt(size_t p, size_t& aStart) const {
    // aStart moves past an opener even if no path follows it, so callers must look at the returned
    // end before they use aStart.
    aStart = p;
    if (p > 0 && !White(p - 1)) return p;
    if (std::u16string_view(u"([\"'\u00AB\u201C\u2018").find(At(p)) != std::u16string_view::npos) aStart = p + 1;
    const size_t end = static_cast<size_t>(MatchPath(FText.c_str() + aStart) - FText.c_str());
    return end > aStart ? end : p;
  }

  // Turns the half-open range [a, b) into a position and a length. The token passes through
  // AddWord, so one call can add several tokens.
  void Emit(size_t a, size_t b, W::TWordClass c) {
    AddWord(W::Create(&FOwner, static_cast<int32_t>(a), static_cast<int32_t>(b - a), c), -1);
  }
  // A recognized token of its own kind, never split.
  void EmitOther(size_t a, size_t b, uint16_t aKind) {
    // Bypasses AddWord and SetFlags: the flags field holds the kind here, not properties worked
    // out from the text.
    W other = W::Create(&FOwner, static_cast<int32_t>(a), static_cast<int32_t>(b - a), W::wcOther);
    other.FFlags = aKind;
    FWords.push_back(other);
  }

  // Ends the word run [begin, p) before a tag, placeholder or address at p:
  // a special word in it, else the run as a word. True when the special word
  // reaches past p: scanning goes on after it.
  bool EndRun(size_t& p, size_t& begin, TState& state) {
    if (p > begin) {
      size_t end = p;
      TState st = state;
      // SpecialRun may emit a special word that ends inside the run and still answer false. It has
      // then moved begin behind that word, so Emit adds only the rest.
      if (SpecialRun(begin, end, st)) {
        if (end > p) {
          // With "Co<ut" in the list, the text "Co<ut>x" ends a run at 2, but the special word
          // reaches 5. p jumps there and the "<ut>" at 2 is never taken as a tag.
          p = end;
          state = st;
          return true;
        }
      } else {
        Emit(begin, p, W::wcWord);
      }
      begin = p;
    }
    return false;
  }

  // [begin, p) is the part read but not yet emitted. Each branch that emits also moves begin, so
  // the tokens follow each other without gap or overlap.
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
          // p stays where it is, so the first unit after white space is examined again as the
          // start of a word, where a path or a tag may begin.
          state = stWord;
        }
      } else if (state == stWord) {
        const char16_t* here = FText.c_str() + p;
        size_t pathStart = 0;
        // p == begin also holds right after a tag, which is why PathAt checks for itself that
        // white space or the text's start comes before p.
        const size_t pathEnd = Turkish() && p == begin ? PathAt(p, pathStart) : p;
        if (pathEnd > p) {
          // A path that starts the run is one token, its opener a word.
          if (pathStart > p) Emit(p, pathStart, W::wcWord);
          EmitOther(pathStart, pathEnd, W::okPath);
          begin = p = pathEnd;
        } else if (Turkish() && (At(p) == u'%' || At(p) == u'{' || At(p) == u'$') && MatchPlaceholder(here) > here) {
          // A placeholder is a tag.
          const size_t e = static_cast<size_t>(MatchPlaceholder(here) - FText.c_str());
          // On true, p already stands behind a special word that ran over this placeholder, so e
          // no longer belongs to p and the loop starts over from the new place. The tag and
          // address branches below do the same.
          if (EndRun(p, begin, state)) continue;
          Emit(p, e, W::wcTag);
          begin = p = e;
        } else if (Starts(p, u"<ut>")) {
          if (EndRun(p, begin, state)) continue;
          // begin stays on the "<", so the opening mark, the content and the closing mark become
          // one tag: for "<ut>x</ut>" p goes to 4, finds "</ut>" at 5 and the token is [0, 10).
          // Without a closing mark the rest of the text is the tag.
          p += 4;
          state = stTag;
        } else if (At(p) == u'<' && MatchTag(here) != here) {
          const size_t e = static_cast<size_t>(MatchTag(here) - FText.c_str());
          if (EndRun(p, begin, state)) continue;
          Emit(p, e, W::wcTag);
          begin = p = e;
        } else if (Turkish() && At(p) == u'<' && MatchBracketedEmail(here) > here) {
          // A mail address in angle brackets is one address.
          const size_t e = static_cast<size_t>(MatchBracketedEmail(here) - FText.c_str());
          if (EndRun(p, begin, state)) continue;
          EmitOther(p, e, W::okURI);
          begin = p = e;
        } else if (White(p)) {
          if (p > begin) {
            size_t end = p;
            TState st = state;
            // Unlike in EndRun, a special word that ends exactly at p also restarts the loop,
            // since SpecialRun has set begin and the state for what follows. If Find gives "New
            // York" for the run "New", p goes from 3 to 8, over the space.
            if (SpecialRun(begin, end, st)) {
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
    if (p > begin) {
      if (state == stWord) {
        size_t end = p;
        TState st = state;
        // On true the special word has used up the rest of the text and nothing is left to emit.
        if (!SpecialRun(begin, end, st)) Emit(begin, p, W::wcWord);
      } else {
        Emit(begin, p, state == stWhite ? W::wcWhiteSpace : W::wcTag);
      }
    }
  }

  // Tries a single place in the run: its first letter, moved back over ASCII digits directly
  // before it, so "(1a" is looked up from "1a". Returns true only when the special word reaches
  // the end of the run or passes it; end and state then tell Scan where and how to go on.
  bool SpecialRun(size_t& begin, size_t& end, TState& state) {
    if (!FSpecial) return false;
    size_t q = begin;
    while (q < end && !Platform::IsLetter(At(q))) ++q;
    if (q >= end) return false;
    while (q > begin && Platform::IsAsciiDigit(At(q - 1))) --q;
    int32_t index = 0;
    if (!FSpecial->Find(FText.c_str() + q, index)) return false;
    // A host name wins over a listed word: with "mail" in the list, "mail.x" stays one run for
    // Classify.
    for (std::u16string_view h : {u"www.", u"ftp.", u"smtp.", u"mail.", u"webmail."})
      if (Starts(q, h)) return false;
    const TVkLSpecialWord& word = (*FSpecial)[index];
    const size_t r = q + word.FText.size();
    // The word must end here. A letter or digit means it is only the start of a longer word, as
    // "New" in "Newton"; "@" or "://" means it belongs to an address.
    if (Platform::IsLetterOrDigit(At(r)) || At(r) == u'@' || Starts(r, u"://")) return false;
    if (q > begin) Emit(begin, q, W::wcWord);
    // Pushed directly, not through AddWord, so a special word that contains spaces or break
    // characters stays whole.
    W special = W::Create(&FOwner, static_cast<int32_t>(q), static_cast<int32_t>(r - q), W::wcOther);
    special.FFlags = word.FType;
    FWords.push_back(special);
    begin = r;
    // A special word that stops short of end leaves begin behind it and falls through to false;
    // the caller deals with the remainder.
    if (r >= end) {
      end = r;
      state = White(r) ? stWhite : stWord;
      return true;
    }
    return false;
  }

  const char16_t* Ptr(int32_t aPos) const { return FSeg.c_str() + aPos; }
  bool Apostrophes() const { return FOwner.Options().Contains(TVkLWordList::opNonBreakableApostrophes); }

  // Cuts token k at c and adds the rest after it.
  void Cut(size_t k, int32_t c) {
    W& t = FWords[k];
    // The rest must be built while t still has its old length. t must not be used after AddWord,
    // whose insertion can move the elements of FWords.
    const W rest = W::Create(&FOwner, c, t.FPos + t.FLen - c, W::wcWord);
    t.FLen = c - t.FPos;
    t.SetFlags(FSeg);
    AddWord(rest, static_cast<int32_t>(k) + 1);
  }

  // Inserts the token, then runs five passes from it to the end of the array. The sizes are read
  // anew each time because cuts make the array grow, and Cut comes back here, so each piece cut
  // off gets all five passes itself.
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
        // A copy, because Cut and AddWord insert into FWords while this token's borders are still
        // needed.
        const W t = FWords[k];
        const int32_t s = t.FPos, e = t.FPos + t.FLen;
        switch (pass) {
          case 0: {
            W::TWordClass cls = W::wcWord;
            uint16_t flags = 0;
            const char16_t* r = Classify(Ptr(s), Ptr(e), cls, flags, Apostrophes(), Turkish());
            // Cuts only when the recognized part ends strictly inside the word. At the start
            // nothing was recognized, and at the end the whole word was.
            if (r > Ptr(s) && r < Ptr(e)) Cut(k, static_cast<int32_t>(r - FSeg.c_str()));
            break;
          }
          case 1: {
            int32_t n = 0;
            // n is the length of one delimiter. For "(*a*)" with n = 2 the opener keeps 2 units,
            // the closer is [3, 5) and the middle [2, 3). The closer is inserted first, and the
            // middle, put at the same index, pushes it to the right.
            if (t.FLen > 2 && MatchEnclosure(Ptr(s), Ptr(e), n)) {
              FWords[k].FLen = n;
              FWords[k].SetFlags(FSeg);
              AddWord(W::Create(&FOwner, e - n, n, W::wcWord), static_cast<int32_t>(k) + 1);
              AddWord(W::Create(&FOwner, s + n, e - s - 2 * n, W::wcWord), static_cast<int32_t>(k) + 1);
            }
            break;
          }
          case 2: {
            int32_t b = s;
            // Moves over leading break characters and asks Classify after each one, so the first
            // unit that is no break character is tried as well. The cut goes before the recognized
            // part, which would otherwise be broken up by passes 3 and 4.
            while (b < e - 1 && IsBreakChar(FSeg[static_cast<size_t>(b)])) {
              ++b;
              W::TWordClass cls = W::wcWord;
              uint16_t flags = 0;
              if (Classify(Ptr(b), Ptr(e), cls, flags, Apostrophes(), Turkish()) != Ptr(b)) {
                Cut(k, b);
                break;
              }
            }
            break;
          }
          case 3:
            if (IsBreakChar(FSeg[static_cast<size_t>(s)]) && !Accelerator(s, s, e)) Cut(k, s + 1);
            break;
          case 4:
            // One cut is enough: Cut has already split everything from c on.
            for (int32_t c = s; c < e; ++c) {
              if (IsBreakChar(FSeg[static_cast<size_t>(c)]) && !Accelerator(c, s, e)) {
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

  // With the Turkish rules: whether the "&" at aAt of the word [aFrom, aTo)
  // is an accelerator, which does not cut the word: it leads the word or
  // follows a letter, a letter follows it, and the letters after it (63 at
  // most are read) end the word or end at something other than "&" and "_".
  bool Accelerator(int32_t aAt, int32_t aFrom, int32_t aTo) const {
    auto letter = [&](int32_t k) { return Platform::IsLetter(FSeg[static_cast<size_t>(k)]); };
    if (!Turkish() || FSeg[static_cast<size_t>(aAt)] != u'&') return false;
    if (aAt + 1 >= aTo || !letter(aAt + 1) || (aAt > aFrom && !letter(aAt - 1))) return false;
    int32_t k = aAt + 1;
    while (k < aTo && k - aAt < 64 && letter(k)) ++k;
    // In "Kay&det" the letters after "&" run to the end of the word, so it is an accelerator. In
    // "a&b&c" the first "&" meets another one after "b", so the word is cut there.
    return k == aTo || (FSeg[static_cast<size_t>(k)] != u'&' && FSeg[static_cast<size_t>(k)] != u'_');
  }

  bool Is(const W& w, std::u16string_view chars) const {
    return w.FLen == 1 && chars.find(FSeg[static_cast<size_t>(w.FPos)]) != std::u16string_view::npos;
  }

  // The order of the steps matters. Steps 1 and 2 produce the single punctuation tokens that 3, 4,
  // 5 and 7 look for, 3 takes abbreviation stops away before 4 marks those that remain, and 5
  // joins words before 6 looks them up whole.
  void PostProcess() {
    // 1
    {
      // Looks for the last token that is not white space. Index 0 is left out, so a text whose
      // only such token comes first keeps its final sign inside it.
      int32_t last = static_cast<int32_t>(FWords.size()) - 1;
      while (last >= 1 && FWords[static_cast<size_t>(last)].FClass == W::wcWhiteSpace) --last;
      if (last >= 1) {
        W& w = FWords[static_cast<size_t>(last)];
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
      // Equality, not a mask: a word with any further flag stays a word. The flags are worked out
      // again because the class has changed.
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
    // Goes from right to left because a join erases token i + 1, which leaves the tokens still to
    // be visited in place. tok checks the current size, as the array may have shrunk.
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
      // A stop with nothing but tags after it ends the text and stays a token of its own.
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
        // After a closing bracket it is enough that some token other than white space and tags
        // follows.
        abbreviation = tok(k) != nullptr;
      } else if (tok(j)->FClass == W::wcPunctuation && Is(*tok(j), u",.:;")) {
        abbreviation = true;
      }
      if (abbreviation) {
        // The word takes over the stop's single unit: "etc" followed by ".," grows from 3 to 4
        // units. cfAbbreviation is added after SetFlags so that the call cannot overwrite it.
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
      // The mark goes on the last white space token after the stop, or on the stop itself when it
      // is the last token. A stop directly followed by anything else gets none.
      if (k > i + 1) FWords[k - 1].FExtraFlags |= 1;
      else if (i + 1 == FWords.size()) FWords[i].FExtraFlags |= 1;
    }
    // 5
    if (Apostrophes()) {
      const int32_t count5 = static_cast<int32_t>(FWords.size());
      // From right to left a chain closes in one go: of the five tokens of "a'b'c", i = 2 joins
      // "b'c" and i = 0 then joins the whole.
      for (int32_t i = count5 - 3; i >= 0; --i) {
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
      for (W& w : FWords) {
        int32_t index = 0;
        // Finds listed words that SpecialRun did not try because they stand later in their run.
        // Here the whole token has to match.
        if (w.FClass == W::wcWord && w.FLen >= 2 &&
            FSpecial->BinarySearch(std::u16string_view(FSeg).substr(static_cast<size_t>(w.FPos), static_cast<size_t>(w.FLen)),
                                   index)) {
          w.FClass = W::wcOther;
          w.FFlags = (*FSpecial)[index].FType;
        }
      }
    }
    if (!Turkish()) return;
    // 7
    for (size_t i = 0; i + 2 < FWords.size(); ++i) {
      const W& stem = FWords[i];
      const W& apostrophe = FWords[i + 1];
      W& suffix = FWords[i + 2];
      // A word already marked as a suffix is no stem. As the loop goes from left to right, the
      // second of two suffixes in a row is not marked.
      const bool stemKind = (stem.FClass == W::wcWord && stem.IsNormalWithNumbers() && !(stem.FExtraFlags & W::efSuffix)) ||
                            stem.FClass == W::wcNumber || stem.FClass == W::wcTag || stem.FClass == W::wcOther;
      if (stemKind && apostrophe.FClass == W::wcPunctuation && Is(apostrophe, u"'\u2019") && suffix.IsNormal() &&
          (suffix.FFlags & (W::cfLower | W::cfCapitalized)) && !(suffix.FFlags & W::cfAccelerator))
        suffix.FExtraFlags |= W::efSuffix;
    }
    // 8
    MarkCode();
  }

  size_t End(const W& w) const { return static_cast<size_t>(w.FPos + w.FLen); }
  std::u16string_view Text(const W& w) const {
    return std::u16string_view(FSeg).substr(static_cast<size_t>(w.FPos), static_cast<size_t>(w.FLen));
  }
  bool Upper(const W& w) const { return (w.FFlags & W::cfUpper) != 0; }
  bool LineBreak(const W& w) const { return w.FClass == W::wcWhiteSpace && (w.FFlags & (W::wfNewLine | W::wfOther)); }

  // Words of code in running text, run by run (the tokens between white
  // space).
  void MarkCode() {
    // From here on only FExtraFlags is written and no token is added or removed, so n, the indexes
    // and the references stay valid.
    const size_t n = FWords.size();
    const char16_t* seg = FSeg.c_str();
    const char16_t* textEnd = seg + End(FWords.back());
    const std::u16string_view openers = u"([{<\"'\u00AB\u201C\u2018";
    bool afterCode = false;  // the run before was an option or a METAVAR, on this line
    bool anyCode = false;
    for (size_t i = 0; i < n;) {
      if (FWords[i].FClass == W::wcWhiteSpace) {
        if (LineBreak(FWords[i])) afterCode = false;
        ++i;
        continue;
      }
      size_t j = i;
      while (j < n && FWords[j].FClass != W::wcWhiteSpace) ++j;
      // A run of one word with no capital after its first letter, no digit,
      // no marker and no "_" is running text (a capitalized one after code
      // may still be a METAVAR): a METAVAR is in capitals, and caseless
      // letters are none.
      const W& only = FWords[i];
      if (j == i + 1 && only.FClass == W::wcWord &&
          !(only.FFlags & (W::cfUpper | W::cfAccelerator | W::cfDigit | W::cfPunctuation)) &&
          !(afterCode && (only.FFlags & W::cfCapitalized))) {
        afterCode = false;
        i = j;
        continue;
      }
      const char16_t* runFirst = seg + FWords[i].FPos;
      const char16_t* runLast = seg + End(FWords[j - 1]);
      // Code at the run's start, after at most two openers: backticks, an
      // option list, an option, an identifier.
      const char16_t* from = runFirst;
      const char16_t* to = runFirst;
      bool option = false, metavar = false;
      for (int k = 0; k < 3 && from < runLast; ++k) {
        // Backticks and option lists are read up to the end of the text and can span white space;
        // options and identifiers stop at the end of the run.
        if (*from == u'`') to = MatchBackticked(from, textEnd);
        else if (*from == u'[' || *from == u'(') to = MatchOptionList(from, textEnd);
        if (to == from && *from == u'-') {
          to = MatchOption(from, runLast);
          option = to > from;
        }
        if (to == from) to = MatchIdentifier(from, runLast);
        if (to > from || openers.find(*from) == std::u16string_view::npos) break;
        // from and to move together, so to == from still means that nothing was found.
        to = ++from;
      }
      if (to == from) {
        // A METAVAR: the run's only word, after code on the line, in
        // brackets, before "...", or heading a line of a help listing.
        std::vector<size_t> words;
        for (size_t k = i; k < j; ++k)
          if (FWords[k].FClass == W::wcWord) words.push_back(k);
        if (words.size() == 1) {
          const W& w = FWords[words[0]];
          const char16_t* first = seg + w.FPos;
          const char16_t* last = seg + End(w);
          const bool bracketed = first > runFirst && (first[-1] == u'[' || first[-1] == u'<' || first[-1] == u'{');
          // The bound makes sure three units can be read: in "FILE..." last is 4 and the text ends
          // at 7, so 4 + 2 < 7 holds.
          const bool repeated = last + 2 < textEnd && std::u16string_view(last, 3) == u"...";
          // White space that is the first token of the text counts as indentation, so the word
          // after it still heads its line.
          const bool lineStart = i == 0 || (FWords[i - 1].FClass == W::wcWhiteSpace && (i == 1 || LineBreak(FWords[i - 1])));
          bool column = false;
          if (j < n && FWords[j].FClass == W::wcWhiteSpace && FWords[j].FLen >= 2) {
            const std::u16string_view space = Text(FWords[j]);
            // Text reads the original segment, so a tab escape that Clean blanked still shows its
            // backslash and "t" here.
            column = (FWords[j].FFlags & W::wfTab) || space.substr(0, 2) == u"  " || space.substr(0, 2) == u"\\t";
          }
          if ((afterCode || bracketed || repeated || (j == i + 1 && lineStart && column)) && IsMetavar(Text(w))) {
            from = first;
            to = last;
            metavar = true;
          }
        }
      }
      // An option counts only if it fills the run to its end, so that in "-o FILE" the next run
      // may be a METAVAR.
      afterCode = (option && to == runLast) || metavar;
      if (to > from) {
        // Every word inside [from, to), which may reach past the run.
        size_t k = i;
        // Openers before from stay unmarked. When the code spans several runs, k passes them all
        // and j moves along, so they are not examined again.
        for (; k < n && seg + FWords[k].FPos < to; ++k) {
          W& w = FWords[k];
          if (w.FClass == W::wcWord && seg + w.FPos >= from && seg + End(w) <= to) {
            w.FExtraFlags |= W::efCode;
            anyCode = true;
          }
        }
        j = std::max(j, k);
      }
      i = j;
    }
    // The first eight METAVARs that are code are code wherever they stand.
    if (anyCode) {
      // Done after all runs are through, so a use that stands before the recognized one is marked
      // too.
      std::vector<std::u16string_view> metavars;
      for (const W& w : FWords)
        if (metavars.size() < 8 && (w.FExtraFlags & W::efCode) && Upper(w) && IsMetavar(Text(w)) &&
            std::find(metavars.begin(), metavars.end(), Text(w)) == metavars.end())
          metavars.push_back(Text(w));
      for (W& w : FWords)
        if (w.FClass == W::wcWord && Upper(w) && !(w.FExtraFlags & (W::efCode | W::efSuffix)) &&
            std::find(metavars.begin(), metavars.end(), Text(w)) != metavars.end())
          w.FExtraFlags |= W::efCode;
    }
    for (size_t k = 1; k < n; ++k) {
      W& w = FWords[k];
      if (w.FClass != W::wcWord || w.FLen > 2) continue;
      const W& before = FWords[k - 1];
      // A key letter in brackets glued to a word: düz[e]nle, (T)amam, Çı(k).
      if (w.FLen == 1 && k + 1 < n && before.FClass == W::wcPunctuation && before.FLen == 1 &&
          FWords[k + 1].FClass == W::wcPunctuation && FWords[k + 1].FLen == 1) {
        const W& close = FWords[k + 1];
        if ((Is(before, u"(") && Is(close, u")")) || (Is(before, u"[") && Is(close, u"]"))) {
          // One glued side is enough: "(T)amam" has it after the bracket, "Çı(k)" before it. A
          // "(a)" standing alone has neither and stays unmarked.
          const bool gluedBefore =
              k >= 2 && FWords[k - 2].FClass == W::wcWord && End(FWords[k - 2]) == static_cast<size_t>(before.FPos);
          const bool gluedAfter =
              k + 2 < n && FWords[k + 2].FClass == W::wcWord && End(close) == static_cast<size_t>(FWords[k + 2].FPos);
          if (gluedBefore || gluedAfter) w.FExtraFlags |= W::efCode;
        }
        continue;
      }
      // A unit right after a placeholder: one ASCII letter, or two with a capital.
      if (before.FClass != W::wcTag || End(before) != static_cast<size_t>(w.FPos) ||
          std::u16string_view(u"%{$").find(FSeg[static_cast<size_t>(before.FPos)]) == std::u16string_view::npos)
        continue;
      const std::u16string_view text = Text(w);
      const bool ascii = std::all_of(text.begin(), text.end(), [](char16_t c) { return (c | 0x20) >= u'a' && (c | 0x20) <= u'z'; });
      const bool capital = std::any_of(text.begin(), text.end(), [](char16_t c) { return c >= u'A' && c <= u'Z'; });
      // After "%s", "B" and "kB" are marked, but "da" in small letters is not.
      if (ascii && (w.FLen == 1 || capital)) w.FExtraFlags |= W::efCode;
    }
  }

  const std::u16string& FSeg;
  TVkLWordList& FOwner;
  const TVkLSpecialWordList* FSpecial;
  // Token borders are found in this copy, while flags and splits are read from FSeg at the same
  // positions.
  std::u16string FText;  // the working text
  std::vector<W> FWords;
};

}  // namespace

// aSpecialWords may be null, which turns off both SpecialRun and step 6. aOwner must carry the
// same options as aOptions.
std::vector<W> Tokenize(const std::u16string& aSegment, TVkLWordList::TOptions aOptions,
                        const TVkLSpecialWordList* aSpecialWords, TVkLWordList& aOwner) {
  return TReference(aSegment, aOwner, aSpecialWords).Run(aOptions);
}

bool SameTokens(const std::vector<W>& aLeft, const std::vector<W>& aRight, std::string& aWhy) {
  for (size_t i = 0; i < std::max(aLeft.size(), aRight.size()); ++i) {
    // The count is checked inside the loop, so an earlier difference between tokens is reported
    // first: with 3 and 2 tokens, the first two pairs are compared before the counts are. aWhy is
    // written only when the answer is false.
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
