#pragma once
// Drawing surface for custom-drawn controls. A canvas carries the current
// font and brush; FillRect paints with the brush, text is drawn in the font's
// colour on a transparent background. The backend supplies a canvas over its
// painter while a control paints; outside painting a control's canvas still
// measures text (TextWidth / TextHeight) with the control's font.
//
// Headless text metrics (no backend), deterministic and documented so tests
// can compute expected layouts: with s = |font size in points| and n = the
// number of UTF-16 code units,
//   TextWidth  = (n * s * 6 + 5) / 10     (0.6 s per character, rounded)
//   TextHeight = (s * 3 + 1) / 2          (1.5 s, rounded)
// Style does not change them.
#include <string>
#include <vector>

#include "forms/Types.h"

namespace Forms {

enum TBrushStyle : uint8_t { bsSolid, bsClear };

class TBrush {
 public:
  TColor Color() const { return FColor; }
  void SetColor(TColor aColor) { if (aColor != FColor) { FColor = aColor; if (OnChange) OnChange(); } }
  TBrushStyle Style() const { return FStyle; }
  void SetStyle(TBrushStyle aStyle) { if (aStyle != FStyle) { FStyle = aStyle; if (OnChange) OnChange(); } }
  std::function<void()> OnChange;

 private:
  TColor FColor = clWindow;
  TBrushStyle FStyle = bsSolid;
};

// Flags of TextRect.
enum TTextFormats : uint8_t {
  tfLeft, tfRight, tfCenter, tfVerticalCenter, tfSingleLine, tfNoPrefix, tfEndEllipsis, tfWordBreak
};
using TTextFormat = TSet<TTextFormats>;

// Text measurement with a font; the backend replaces the headless metrics.
int32_t TextWidthOf(const TFont& aFont, std::u16string_view aText);
int32_t TextHeightOf(const TFont& aFont);

class TCanvas : public TObject {
 public:
  TCanvas();
  TFont& Font() { return FFont; }
  const TFont& Font() const { return FFont; }
  TBrush& Brush() { return FBrush; }
  const TBrush& Brush() const { return FBrush; }

  virtual void FillRect(const TRect& aRect) = 0;
  virtual void TextOut(int32_t aX, int32_t aY, const std::u16string& aText) = 0;
  // Draws aText inside aRect (clipped to it). Without tfNoPrefix a single "&"
  // is hidden and underlines the next character.
  virtual void TextRect(TRect& aRect, std::u16string& aText, TTextFormat aFormat) = 0;
  virtual int32_t TextWidth(const std::u16string& aText) const { return TextWidthOf(FFont, aText); }
  virtual int32_t TextHeight(const std::u16string& aText) const { (void)aText; return TextHeightOf(FFont); }
  virtual void FrameRect(const TRect& aRect) { (void)aRect; }
  // A check box square (list views with check marks).
  virtual void DrawCheck(const TRect& aRect, bool aChecked);

 protected:
  TFont FFont;
  TBrush FBrush;
};

// A canvas that only measures (what a control's Canvas() is outside painting).
class TMeasureCanvas : public TCanvas {
 public:
  void FillRect(const TRect&) override {}
  void TextOut(int32_t, int32_t, const std::u16string&) override {}
  void TextRect(TRect&, std::u16string&, TTextFormat) override {}
};

// A canvas that records every drawing call with the state it was made in:
// the headless stand-in for a screen, read back by tests.
class TRecordingCanvas : public TCanvas {
 public:
  enum TKind : uint8_t { opFillRect, opTextOut, opTextRect, opFrameRect };
  struct TOp {
    TKind Kind;
    TRect Rect;               // FillRect/TextRect/FrameRect; TextOut: the text's box
    std::u16string Text;      // text drawn (after hotkey processing for TextRect)
    TTextFormat Format;
    TColor BrushColor;        // brush when the call was made
    TColor FontColor;
    TFontStyles FontStyle;
    int32_t FontSize;
  };
  void FillRect(const TRect& aRect) override;
  void TextOut(int32_t aX, int32_t aY, const std::u16string& aText) override;
  void TextRect(TRect& aRect, std::u16string& aText, TTextFormat aFormat) override;
  void FrameRect(const TRect& aRect) override;

  std::vector<TOp> Ops;
  // The texts drawn, in order (TextOut and TextRect).
  std::vector<std::u16string> Texts() const;
  void Clear() { Ops.clear(); }
};

}  // namespace Forms
