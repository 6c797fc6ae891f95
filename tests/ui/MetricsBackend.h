#pragma once
// A window system that only measures, with metrics a test chooses, so that a
// layout that follows the text can be checked exactly: every text is Width
// pixels wide plus PerUnit per UTF-16 code unit, and Height high.
#include <string>

#include "forms/Forms.h"

namespace TestSupport {

class TMetricsBackend : public Forms::IBackend {
 public:
  TMetricsBackend(int32_t aWidth, int32_t aPerUnit, int32_t aHeight)
      : FWidth(aWidth), FPerUnit(aPerUnit), FHeight(aHeight) {}
  void CreatePeers(Forms::TCustomForm&) override {}
  void CreatePeer(Forms::TControl&) override {}
  void RunModal(Forms::TCustomForm&) override {}
  void ProcessMessages() override {}
  Forms::TMenuItem* Popup(Forms::TPopupMenu&, Forms::TPoint) override { return nullptr; }
  int32_t TextWidth(const Forms::TFont&, std::u16string_view aText) override {
    return FWidth + FPerUnit * static_cast<int32_t>(aText.size());
  }
  int32_t TextHeight(const Forms::TFont&) override { return FHeight; }
  Forms::TColor SystemColor(uint8_t) override { return Forms::clSilver; }
  std::u16string ClipboardText() override { return {}; }
  void SetClipboardText(const std::u16string&) override {}
  bool InputQuery(const std::u16string&, const std::u16string&, std::u16string&) override { return false; }
  bool SelectDirectory(const std::u16string&, std::u16string&, Forms::TCustomForm*) override { return false; }
  Forms::TRect DesktopRect() override { return Forms::Rect(0, 0, 1280, 1024); }
  int32_t BitsPerPixel() override { return 32; }
  void TimersChanged() override {}
  void ReportLater(const std::exception_ptr&, const Forms::TObject*) override {}

 private:
  int32_t FWidth, FPerUnit, FHeight;
};

}  // namespace TestSupport
