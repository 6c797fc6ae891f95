#pragma once
// Basic value types of the forms layer: the object root, small bit sets,
// points and rectangles, colours, fonts, keys and shortcuts, window messages.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Forms {

// Root of every class of the layer, so that event senders can be passed as
// one type (`TObject* Sender`) and cast back with dynamic_cast.
class TObject {
 public:
  virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// A set of up to 16 enumerators of one enumeration (the enumerators are the
// bit numbers). Sets of up to 8 enumerators fit in the low byte.
template <class E>
class TSet {
 public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> aItems) {
    for (E e : aItems) FBits |= Bit(e);
  }
  static constexpr TSet FromBits(uint16_t aBits) { TSet s; s.FBits = aBits; return s; }
  constexpr uint16_t Bits() const { return FBits; }
  constexpr bool Contains(E e) const { return (FBits & Bit(e)) != 0; }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr TSet& Include(E e) { FBits |= Bit(e); return *this; }
  constexpr TSet& Exclude(E e) { FBits &= static_cast<uint16_t>(~Bit(e)); return *this; }
  constexpr TSet operator+(TSet o) const { return FromBits(FBits | o.FBits); }
  constexpr TSet operator-(TSet o) const { return FromBits(FBits & ~o.FBits); }
  constexpr TSet operator*(TSet o) const { return FromBits(FBits & o.FBits); }
  constexpr TSet operator+(E e) const { return FromBits(FBits | Bit(e)); }
  constexpr TSet operator-(E e) const { return FromBits(FBits & ~Bit(e)); }
  constexpr bool operator==(const TSet&) const = default;

 private:
  static constexpr uint16_t Bit(E e) { return static_cast<uint16_t>(1u << static_cast<unsigned>(e)); }
  uint16_t FBits = 0;
};

struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;
  constexpr bool operator==(const TPoint&) const = default;
};

// Left and Top inclusive, Right and Bottom exclusive.
struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  constexpr int32_t Width() const { return Right - Left; }
  constexpr int32_t Height() const { return Bottom - Top; }
  constexpr bool Contains(TPoint p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
  constexpr bool operator==(const TRect&) const = default;
};
constexpr TRect Rect(int32_t aLeft, int32_t aTop, int32_t aRight, int32_t aBottom) {
  return TRect{aLeft, aTop, aRight, aBottom};
}
constexpr TRect Bounds(int32_t aLeft, int32_t aTop, int32_t aWidth, int32_t aHeight) {
  return TRect{aLeft, aTop, aLeft + aWidth, aTop + aHeight};
}

// ---- colours -----------------------------------------------------------------------------------

// A colour: 0x00BBGGRR for a plain colour (red is 0x0000FF), or a system
// colour (0x80000000 | index) that the backend resolves (ColorToRGB).
// Compare colours as values: a system colour equals only itself.
using TColor = uint32_t;

constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080,
                 clNavy = 0x800000, clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080,
                 clSilver = 0xC0C0C0, clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
                 clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00, clWhite = 0xFFFFFF;
constexpr TColor clSystemColor = 0x80000000;
constexpr TColor clScrollBar = clSystemColor | 0, clBackground = clSystemColor | 1,
                 clActiveCaption = clSystemColor | 2, clInactiveCaption = clSystemColor | 3,
                 clMenu = clSystemColor | 4, clWindow = clSystemColor | 5, clWindowFrame = clSystemColor | 6,
                 clMenuText = clSystemColor | 7, clWindowText = clSystemColor | 8,
                 clCaptionText = clSystemColor | 9, clHighlight = clSystemColor | 13,
                 clHighlightText = clSystemColor | 14, clBtnFace = clSystemColor | 15,
                 clBtnShadow = clSystemColor | 16, clGrayText = clSystemColor | 17,
                 clBtnText = clSystemColor | 18, clInactiveCaptionText = clSystemColor | 19,
                 clBtnHighlight = clSystemColor | 20, clInfoText = clSystemColor | 23,
                 clInfoBk = clSystemColor | 24, clHotLight = clSystemColor | 26,
                 clGradientActiveCaption = clSystemColor | 27, clGradientInactiveCaption = clSystemColor | 28;
constexpr TColor clNone = 0x1FFFFFFF, clDefault = 0x20000000;

constexpr bool IsSystemColor(TColor c) { return (c & clSystemColor) != 0; }
// The plain 0x00BBGGRR value of a colour (system colours through the backend,
// or a fixed classic palette without one).
TColor ColorToRGB(TColor aColor);
constexpr uint8_t GetRValue(TColor c) { return static_cast<uint8_t>(c & 0xFF); }
constexpr uint8_t GetGValue(TColor c) { return static_cast<uint8_t>((c >> 8) & 0xFF); }
constexpr uint8_t GetBValue(TColor c) { return static_cast<uint8_t>((c >> 16) & 0xFF); }
constexpr TColor RGB(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<TColor>(r) | (static_cast<TColor>(g) << 8) | (static_cast<TColor>(b) << 16);
}

// ---- fonts --------------------------------------------------------------------------------------

enum TFontStyle : uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;

// Size is in points, Height in pixels at 96 pixels per inch; a negative
// Height is the character height (8 pt = Height -11). Setting one sets the
// other. OnChange is raised after every change (controls hook it).
class TFont {
 public:
  TFont() = default;
  TFont(const TFont& o) : FName(o.FName), FSize(o.FSize), FHeight(o.FHeight), FStyle(o.FStyle), FColor(o.FColor) {}
  TFont& operator=(const TFont& o) { Assign(o); return *this; }

  const std::u16string& Name() const { return FName; }
  void SetName(const std::u16string& aName);
  int32_t Size() const { return FSize; }
  void SetSize(int32_t aSize);
  int32_t Height() const { return FHeight; }
  void SetHeight(int32_t aHeight);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles aStyle);
  TColor Color() const { return FColor; }
  void SetColor(TColor aColor);
  // Copies name, size, height, style and colour; one OnChange when anything differs.
  void Assign(const TFont& aSource);
  bool SameAs(const TFont& o) const {
    return FName == o.FName && FHeight == o.FHeight && FStyle == o.FStyle && FColor == o.FColor;
  }

  std::function<void()> OnChange;

 private:
  void Changed() { if (OnChange) OnChange(); }
  std::u16string FName = u"Tahoma";
  int32_t FSize = 8;
  int32_t FHeight = -11;
  TFontStyles FStyle;
  TColor FColor = clWindowText;
};

// ---- keyboard and mouse -------------------------------------------------------------------------

enum TShiftStateItem : uint8_t { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateItem>;

// Virtual key codes (letters and digits are their upper-case ASCII codes).
enum : uint16_t {
  VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12,
  VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24,
  VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_INSERT = 0x2D, VK_DELETE = 0x2E,
  VK_F1 = 0x70, VK_F2, VK_F3, VK_F4, VK_F5, VK_F6, VK_F7, VK_F8, VK_F9, VK_F10, VK_F11, VK_F12,
  VK_APPS = 0x5D,
};

// A key with its modifiers: key code | scShift | scCtrl | scAlt; 0 = none.
using TShortCut = uint16_t;
constexpr TShortCut scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000, scNone = 0;
constexpr TShortCut ShortCut(uint16_t aKey, TShiftState aShift) {
  return static_cast<TShortCut>((aKey & 0xFF) | (aShift.Contains(ssShift) ? scShift : 0) |
                                (aShift.Contains(ssCtrl) ? scCtrl : 0) | (aShift.Contains(ssAlt) ? scAlt : 0));
}
// "Ctrl+F5", "Shift+Ctrl+Right", "F1", "" for none.
std::u16string ShortCutToText(TShortCut aShortCut);
// The reverse of ShortCutToText; 0 for a text it does not know.
TShortCut TextToShortCut(std::u16string_view aText);
void ShortCutToKey(TShortCut aShortCut, uint16_t& aKey, TShiftState& aShift);

// ---- captions with accelerators -----------------------------------------------------------------

// The caption as shown: "&&" becomes "&", a single "&" is dropped.
std::u16string StripHotkey(std::u16string_view aCaption);
// The accelerator character of a caption (upper-cased ASCII), 0 when none.
char16_t GetHotkey(std::u16string_view aCaption);

// ---- window messages ----------------------------------------------------------------------------

// The few window messages a control passes through its WindowProc, so a dialog
// can watch them the way it would on a window system.
enum : uint32_t { WM_WINDOWPOSCHANGED = 0x0047, WM_NOTIFY = 0x004E, WM_SIZE = 0x0005 };
// Notification codes of a list view's column header (WM_NOTIFY).
constexpr int32_t HDN_ENDTRACKW = -327;
constexpr int32_t HDN_DIVIDERDBLCLICKW = -325;

struct TNMHdr {
  const void* hwndFrom = nullptr;  // identity of the sender (e.g. TCustomListView::HeaderHandle())
  uintptr_t idFrom = 0;
  int32_t code = 0;
};

struct TMessage {
  uint32_t Msg = 0;
  intptr_t WParam = 0;
  intptr_t LParam = 0;  // WM_NOTIFY: a TNMHdr*
  intptr_t Result = 0;
  const TNMHdr* NMHdr() const { return reinterpret_cast<const TNMHdr*>(LParam); }
};
using TWndMethod = std::function<void(TMessage& Message)>;

// ---- modal results, alignment -------------------------------------------------------------------

using TModalResult = int32_t;
constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
                       mrYes = 6, mrNo = 7, mrClose = 8;

enum TAlign : uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TAnchorKind : uint8_t { akLeft, akTop, akRight, akBottom };
using TAnchors = TSet<TAnchorKind>;
enum TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };


// Ends a BeginUpdate/EndUpdate pair of a control or list when the scope is
// left, also by an exception; End() ends it early.
template <class T>
class TUpdateGuard {
 public:
  explicit TUpdateGuard(T* aTarget) : FTarget(aTarget) { FTarget->BeginUpdate(); }
  ~TUpdateGuard() { End(); }
  void End() {
    if (FTarget) FTarget->EndUpdate();
    FTarget = nullptr;
  }
  TUpdateGuard(const TUpdateGuard&) = delete;
  TUpdateGuard& operator=(const TUpdateGuard&) = delete;

 private:
  T* FTarget;
};

}  // namespace Forms
