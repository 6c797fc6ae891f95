/*
 * Measures text and supplies the drawing shared by canvases, plus a canvas that records.
 * Measurement asks the application's backend first and falls back to integer arithmetic on the
 * font size. The recording canvas appends an entry to Ops for each call, copying the brush and
 * font values of that moment, so changing them later leaves earlier entries alone.
 */
#include "forms/Canvas.h"

#include <cstdlib>

#include "forms/Application.h"

namespace Forms {

int32_t TextWidthOf(const TFont& aFont, std::u16string_view aText) {
  if (IBackend* b = Application->Backend()) return b->TextWidth(aFont, aText);
  int32_t s = std::abs(aFont.Size());
  // The product is taken in 64 bits before dividing. Ten units at size -12 give (10 * 12 * 6 + 5)
  // / 10 = 72.
  return static_cast<int32_t>((static_cast<long long>(aText.size()) * s * 6 + 5) / 10);
}

int32_t TextHeightOf(const TFont& aFont) {
  if (IBackend* b = Application->Backend()) return b->TextHeight(aFont);
  int32_t s = std::abs(aFont.Size());
  return (s * 3 + 1) / 2;
}

TCanvas::TCanvas() { FBrush.SetColor(clWindow); }

void TCanvas::DrawCheck(const TRect& aRect, bool aChecked) {
  FrameRect(aRect);
  // The base FrameRect draws nothing, so a canvas that doesn't override it shows just the mark.
  if (aChecked) TextOut(aRect.Left + 2, aRect.Top, u"\u2713");
}

void TRecordingCanvas::FillRect(const TRect& aRect) {
  Ops.push_back({opFillRect, aRect, {}, {}, FBrush.Color(), FFont.Color(), FFont.Style(), FFont.Size()});
}

void TRecordingCanvas::TextOut(int32_t aX, int32_t aY, const std::u16string& aText) {
  TRect r = Bounds(aX, aY, TextWidth(aText), TextHeight(aText));
  Ops.push_back({opTextOut, r, aText, {}, FBrush.Color(), FFont.Color(), FFont.Style(), FFont.Size()});
}

void TRecordingCanvas::TextRect(TRect& aRect, std::u16string& aText, TTextFormat aFormat) {
  std::u16string shown = aFormat.Contains(tfNoPrefix) ? aText : StripHotkey(aText);
  Ops.push_back({opTextRect, aRect, shown, aFormat, FBrush.Color(), FFont.Color(), FFont.Style(), FFont.Size()});
}

void TRecordingCanvas::FrameRect(const TRect& aRect) {
  Ops.push_back({opFrameRect, aRect, {}, {}, FBrush.Color(), FFont.Color(), FFont.Style(), FFont.Size()});
}

std::vector<std::u16string> TRecordingCanvas::Texts() const {
  std::vector<std::u16string> t;
  for (const auto& op : Ops)
    if (op.Kind == opTextOut || op.Kind == opTextRect) t.push_back(op.Text);
  return t;
}

}  // namespace Forms
