/*
 * Turns the compact values of the forms layer into other forms and back: colours to plain RGB,
 * font points to pixels, shortcuts to text, captions to their shown text and accelerator. Colours
 * are asked of the active backend first and fall back to a fixed palette. A font setter stores the
 * size and height together and raises one change event, and only when something differs. Both
 * shortcut directions share one key name function, so the texts written are the texts understood.
 */
#include "forms/Types.h"

#include <cstdlib>

#include "forms/Application.h"

namespace Forms {

namespace {

// Point size <-> pixel height at 96 pixels per inch, rounded half away from zero.
int32_t MulDivRound(int32_t a, int32_t b, int32_t c) {
  // The product is formed in 64 bits so that it cannot overflow. Half the divisor is added away
  // from zero before the division cuts off: 8 * 96 = 768, plus 36 is 804, and divided by 72 gives
  // 11. The divisor must be positive.
  long long p = static_cast<long long>(a) * b;
  long long q = (p >= 0 ? p + c / 2 : p - c / 2) / c;
  return static_cast<int32_t>(q);
}

// The classic palette for system colours when no backend supplies them.
TColor ClassicSystemColor(uint8_t aIndex) {
  // Values are 0x00BBGGRR, so blue comes first. Indexes without an entry get the button face
  // colour.
  switch (aIndex) {
    case 0: return 0xC8C8C8;   // scroll bar
    case 1: return 0x000000;   // background
    case 2: return 0x6A240A;   // active caption
    case 3: return 0x808080;   // inactive caption
    case 4: return 0xC8D0D4;   // menu
    case 5: return 0xFFFFFF;   // window
    case 6: return 0x000000;   // window frame
    case 7: return 0x000000;   // menu text
    case 8: return 0x000000;   // window text
    case 9: return 0xFFFFFF;   // caption text
    case 13: return 0x6A240A;  // highlight
    case 14: return 0xFFFFFF;  // highlight text
    case 15: return 0xC8D0D4;  // button face
    case 16: return 0x808080;  // button shadow
    case 17: return 0x808080;  // grey text
    case 18: return 0x000000;  // button text
    case 19: return 0xC8D0D4;  // inactive caption text
    case 20: return 0xFFFFFF;  // button highlight
    case 23: return 0x000000;  // info text
    case 24: return 0xE1FFFF;  // info background
    case 26: return 0x800000;  // hot light
    case 27: return 0xF0CAA6;  // gradient active caption
    case 28: return 0xC0C0C0;  // gradient inactive caption
    default: return 0xC8D0D4;
  }
}

struct TKeyName {
  uint16_t Key;
  const char16_t* Name;
};
constexpr TKeyName KeyNames[] = {
    {VK_BACK, u"BkSp"}, {VK_TAB, u"Tab"}, {VK_RETURN, u"Enter"}, {VK_ESCAPE, u"Esc"}, {VK_SPACE, u"Space"},
    {VK_PRIOR, u"PgUp"}, {VK_NEXT, u"PgDn"}, {VK_END, u"End"}, {VK_HOME, u"Home"}, {VK_LEFT, u"Left"},
    {VK_UP, u"Up"}, {VK_RIGHT, u"Right"}, {VK_DOWN, u"Down"}, {VK_INSERT, u"Ins"}, {VK_DELETE, u"Del"},
};

// Returns an empty string for a key without a name, which callers take as "no such key".
std::u16string KeyName(uint16_t aKey) {
  for (const auto& k : KeyNames)
    if (k.Key == aKey) return k.Name;
  if ((aKey >= 'A' && aKey <= 'Z') || (aKey >= '0' && aKey <= '9')) return std::u16string(1, char16_t(aKey));
  if (aKey >= VK_F1 && aKey <= VK_F12) {
    std::u16string s = u"F";
    int n = aKey - VK_F1 + 1;
    // F10 to F12 need a tens digit: for VK_F10, n is 10, which gives "1" and then "0".
    if (n >= 10) s += char16_t(u'0' + n / 10);
    s += char16_t(u'0' + n % 10);
    return s;
  }
  return {};
}

bool SameAscii(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'a' && x <= u'z') x = char16_t(x - 32);
    if (y >= u'a' && y <= u'z') y = char16_t(y - 32);
    if (x != y) return false;
  }
  return true;
}

}  // namespace

TColor ColorToRGB(TColor aColor) {
  // Only the top bit marks a system colour. clNone and clDefault lack it, so they are simply
  // masked, to 0xFFFFFF and 0.
  if (!IsSystemColor(aColor)) return aColor & 0x00FFFFFF;
  uint8_t index = static_cast<uint8_t>(aColor & 0xFF);
  if (IBackend* b = Application->Backend()) return b->SystemColor(index) & 0x00FFFFFF;
  return ClassicSystemColor(index);
}

// ---- TFont ---------------------------------------------------------------------------------------

void TFont::SetName(const std::u16string& aName) {
  if (aName == FName) return;
  FName = aName;
  Changed();
}

void TFont::SetSize(int32_t aSize) {
  int32_t height = -MulDivRound(aSize, 96, 72);
  // Both values are compared, since one size can belong to several heights. After SetHeight(-10)
  // the size is 8, and SetSize(8) must still move the height to -11.
  if (aSize == FSize && height == FHeight) return;
  FSize = aSize;
  FHeight = height;
  Changed();
}

void TFont::SetHeight(int32_t aHeight) {
  int32_t size = -MulDivRound(aHeight, 72, 96);
  if (aHeight == FHeight && size == FSize) return;
  FHeight = aHeight;
  FSize = size;
  Changed();
}

void TFont::SetStyle(TFontStyles aStyle) {
  if (aStyle == FStyle) return;
  FStyle = aStyle;
  Changed();
}

void TFont::SetColor(TColor aColor) {
  if (aColor == FColor) return;
  FColor = aColor;
  Changed();
}

void TFont::Assign(const TFont& o) {
  // SameAs leaves out the size, so it is checked separately. OnChange is not copied: the target
  // keeps its own listener.
  if (SameAs(o) && FSize == o.FSize) return;
  FName = o.FName;
  FSize = o.FSize;
  FHeight = o.FHeight;
  FStyle = o.FStyle;
  FColor = o.FColor;
  Changed();
}

// ---- shortcuts -----------------------------------------------------------------------------------

std::u16string ShortCutToText(TShortCut aShortCut) {
  std::u16string name = KeyName(static_cast<uint16_t>(aShortCut & 0xFF));
  // Modifiers without a known key give an empty text, not a bare "Ctrl+".
  if (name.empty()) return {};
  std::u16string s;
  if (aShortCut & scShift) s += u"Shift+";
  if (aShortCut & scCtrl) s += u"Ctrl+";
  if (aShortCut & scAlt) s += u"Alt+";
  return s + name;
}

// Modifiers may come in any order and in either case: "ctrl+f5" gives 0x4000 | 0x74 = 0x4074. An
// unknown word before a plus sign makes the whole result 0.
TShortCut TextToShortCut(std::u16string_view aText) {
  TShortCut mods = 0;
  for (;;) {
    size_t plus = aText.find(u'+');
    // A plus sign at the very end is no separator, so the rest is looked up as a key name; "Ctrl+"
    // finds none and gives 0.
    if (plus == std::u16string_view::npos || plus + 1 >= aText.size()) break;
    std::u16string_view part = aText.substr(0, plus);
    if (SameAscii(part, u"Shift")) mods |= scShift;
    else if (SameAscii(part, u"Ctrl")) mods |= scCtrl;
    else if (SameAscii(part, u"Alt")) mods |= scAlt;
    else return 0;
    aText = aText.substr(plus + 1);
  }
  // Tries every key code through KeyName, so a key added there can be read back without a change
  // here.
  for (uint16_t key = 1; key < 256; ++key) {
    std::u16string name = KeyName(key);
    if (!name.empty() && SameAscii(name, aText)) return static_cast<TShortCut>(key | mods);
  }
  return 0;
}

void ShortCutToKey(TShortCut aShortCut, uint16_t& aKey, TShiftState& aShift) {
  aKey = static_cast<uint16_t>(aShortCut & 0xFF);
  aShift = {};
  if (aShortCut & scShift) aShift.Include(ssShift);
  if (aShortCut & scCtrl) aShift.Include(ssCtrl);
  if (aShortCut & scAlt) aShift.Include(ssAlt);
}

// ---- accelerators --------------------------------------------------------------------------------

std::u16string StripHotkey(std::u16string_view aCaption) {
  std::u16string s;
  s.reserve(aCaption.size());
  for (size_t i = 0; i < aCaption.size(); ++i) {
    // "&Save && Exit" becomes "Save & Exit". A single "&" at the end is dropped too.
    if (aCaption[i] == u'&') {
      if (i + 1 < aCaption.size() && aCaption[i + 1] == u'&') {
        s += u'&';
        ++i;
      }
      continue;
    }
    s += aCaption[i];
  }
  return s;
}

char16_t GetHotkey(std::u16string_view aCaption) {
  for (size_t i = 0; i + 1 < aCaption.size(); ++i) {
    if (aCaption[i] != u'&') continue;
    // Skips the pair as a whole, or its second "&" would be taken for a marker: "Save && E&xit"
    // gives X. The loop ends one character early, so a trailing "&" gives 0.
    if (aCaption[i + 1] == u'&') {
      ++i;
      continue;
    }
    char16_t c = aCaption[i + 1];
    if (c >= u'a' && c <= u'z') c = char16_t(c - 32);
    return c;
  }
  return 0;
}

}  // namespace Forms
