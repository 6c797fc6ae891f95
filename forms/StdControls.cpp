// The simple control kinds.
#include <algorithm>
#include <climits>

#include "forms/Application.h"
#include "forms/Controls.h"
#include "forms/Form.h"
#include "platform/Locale.h"

namespace Forms {

// ---- TPanel, TGroupBox, TBevel, TImage -----------------------------------------------------------

TPanel::TPanel(TComponent* aOwner) : TWinControl(aOwner) { SetBounds(0, 0, 185, 41); }

// Each constructor here sets only a start size. A later SetBounds replaces it.
TGroupBox::TGroupBox(TComponent* aOwner) : TWinControl(aOwner) { SetBounds(0, 0, 185, 105); }

TBevel::TBevel(TComponent* aOwner) : TGraphicControl(aOwner) { SetBounds(0, 0, 50, 50); }

TImage::TImage(TComponent* aOwner) : TGraphicControl(aOwner) { SetBounds(0, 0, 105, 105); }

// ---- TLabel --------------------------------------------------------------------------------------

TLabel::TLabel(TComponent* aOwner) : TGraphicControl(aOwner) {
  SetBounds(0, 0, 0, 0);
  AdjustAutoSize();
}

// Auto sizing measures this text, so with FShowAccelChar set "&File" is measured as "File" and the
// marker takes no width.
std::u16string TLabel::DisplayText() const { return FShowAccelChar ? StripHotkey(FText) : FText; }

void TLabel::SetAutoSize(bool v) {
  FAutoSize = v;
  AdjustAutoSize();
}

void TLabel::SetText(const std::u16string& aText) { TControl::SetText(aText); }

void TLabel::FontChanged() { TControl::FontChanged(); }

// An unaligned auto-sized label ignores the height passed in, and the width too unless it wraps
// words, so a caller can move it but not stretch it. An aligned label takes the size it is given.
void TLabel::SetBounds(int32_t aLeft, int32_t aTop, int32_t aWidth, int32_t aHeight) {
  if (FAutoSize && FAlign == alNone) {
    aHeight = TextHeightOf(FFont);
    if (!FWordWrap) aWidth = TextWidthOf(FFont, DisplayText());
  }
  TControl::SetBounds(aLeft, aTop, aWidth, aHeight);
}

// Goes straight to TControl::SetBounds because the size is already measured. A right-justified
// label keeps its right edge: at left 10 and width 50, a new text width of 30 gives left 10 + 50 -
// 30 = 30, and the edge stays at 60.
void TLabel::AdjustAutoSize() {
  if (!FAutoSize) return;
  int32_t h = TextHeightOf(FFont);
  int32_t w = FWordWrap ? FWidth : TextWidthOf(FFont, DisplayText());
  int32_t left = FLeft;
  if (FAlignment == taRightJustify) left = FLeft + FWidth - w;
  if (w == FWidth && h == FHeight && left == FLeft) return;
  TControl::SetBounds(left, FTop, w, h);
}

// ---- TButton -------------------------------------------------------------------------------------

TButton::TButton(TComponent* aOwner) : TWinControl(aOwner) {
  SetBounds(0, 0, 75, 25);
  FTabStop = true;
}

// The form's modal result is set before the click runs, so code called by the click can still
// change it, for example back to mrNone to keep a dialog open. An exception restores the earlier
// value and is passed on. HasForm comes before any use of the form pointer in the catch block,
// because the click may have deleted the form.
void TButton::Click() {
  if (Quiet()) return;
  Application->Dispatch(this, [this] {
    TCustomForm* form = FModalResult != mrNone ? ParentForm() : nullptr;
    const TModalResult before = form ? form->ModalResult() : mrNone;
    if (form) form->SetModalResult(FModalResult);
    try {
      TControl::Click();
    } catch (...) {
      // The click did not happen: the dialog stays open.
      if (Application->HasForm(form) && !form->Destroying()) form->SetModalResult(before);
      throw;
    }
  });
}

// The flag starts as true and only the last branch clears it, so a key handled by the base class
// and a key that clicks the button both count as used.
bool TButton::KeyDown(uint16_t& aKey, TShiftState aShift) {
  bool used = true;
  Application->Dispatch(this, [&] {
    if (TWinControl::KeyDown(aKey, aShift)) return;
    if ((aKey == VK_SPACE || aKey == VK_RETURN) && aShift.Empty()) Click();
    else used = false;
  });
  return used;
}

// Must name the same keys as KeyDown above; keep the two in step.
bool TButton::WantsKey(uint16_t aKey, TShiftState aShift) const {
  return (aKey == VK_SPACE || aKey == VK_RETURN) && aShift.Empty();
}

// ---- TEdit ---------------------------------------------------------------------------------------

TEdit::TEdit(TComponent* aOwner) : TWinControl(aOwner) {
  SetBounds(0, 0, 121, 21);
  FTabStop = true;
  FColor = clWindow;
}

// The edit and its up-down hold plain pointers to each other. Each destructor clears the other
// side's pointer, so the two can be destroyed in either order.
TEdit::~TEdit() {
  if (FUpDown) FUpDown->FAssociate = nullptr;
}

void TEdit::SetText(const std::u16string& aText) {
  std::u16string t = aText;
  // The cut comes before the comparison, so a text that differs only beyond the limit is no change
  // and raises nothing. A FMaxLength of 0 or less means no limit.
  if (FMaxLength > 0 && static_cast<int32_t>(t.size()) > FMaxLength) t.resize(static_cast<size_t>(FMaxLength));
  if (t == FText) return;
  FText = t;
  int32_t n = static_cast<int32_t>(FText.size());
  // Pulls the selection back inside the new text. With start 8 and length 2, a new text of 5
  // characters gives start 5 and length 0.
  FSelStart = std::min(FSelStart, n);
  FSelLength = std::min(FSelLength, n - FSelStart);
  Notify(chText);
  // The up-down reads the new text before OnChange runs, so a handler that asks for the position
  // gets the one that matches the text.
  if (FUpDown) FUpDown->AssociateTextChanged();
  if (OnChange && !Quiet()) OnChange(this);
}

// The length is clamped against the start already clamped, so FSelStart + FSelLength never passes
// the end of the text. Callers such as EditKey rely on this and pass -1 or values past the end
// without a check.
void TEdit::SetSel(int32_t aStart, int32_t aLength) {
  int32_t n = static_cast<int32_t>(FText.size());
  FSelStart = std::clamp(aStart, 0, n);
  FSelLength = std::clamp(aLength, 0, n - FSelStart);
  Notify(chSelection);
}

bool TEdit::KeyPress(char16_t aChar) {
  return Application->DispatchResult(this, true, [&] { return TypeChar(aChar); });
}

// Returns true when the character is used up. The base class gets it first.
bool TEdit::TypeChar(char16_t aChar) {
  if (TWinControl::KeyPress(aChar)) return true;
  // A read-only edit swallows printable characters and leaves control characters to the caller.
  if (FReadOnly) return aChar >= 0x20;
  std::u16string t = FText;
  // Backspace removes the selection, or else the character before the caret: "abc" with the caret
  // at 2 loses index 1 and the caret becomes 1. The caret and length are set before SetText so
  // that an OnChange handler already sees them.
  if (aChar == 0x08) {
    if (FSelLength > 0) t.erase(static_cast<size_t>(FSelStart), static_cast<size_t>(FSelLength));
    else if (FSelStart > 0) {
      t.erase(static_cast<size_t>(FSelStart - 1), 1);
      --FSelStart;
    }
    FSelLength = 0;
    SetText(t);
    return true;
  }
  if (aChar < 0x20) return false;
  t.replace(static_cast<size_t>(FSelStart), static_cast<size_t>(FSelLength), 1, aChar);
  // Saved before SetText, which can clamp FSelStart and run handlers. SetSel clamps the result
  // again: with a limit of 3, typing at the end of "abc" leaves the text as it is, and caret 4
  // becomes 3.
  int32_t caret = FSelStart + 1;
  FSelLength = 0;
  SetText(t);
  SetSel(caret, 0);
  return true;
}

bool TEdit::KeyDown(uint16_t& aKey, TShiftState aShift) {
  return Application->DispatchResult(this, true, [&] { return EditKey(aKey, aShift); });
}

bool TEdit::EditKey(uint16_t& aKey, TShiftState aShift) {
  if (TWinControl::KeyDown(aKey, aShift)) return true;
  int32_t n = static_cast<int32_t>(FText.size());
  switch (aKey) {
    case VK_LEFT: SetSel(FSelStart - 1, 0); return true;
    case VK_RIGHT: SetSel(FSelStart + FSelLength + 1, 0); return true;
    case VK_HOME: SetSel(0, 0); return true;
    case VK_END: SetSel(n, 0); return true;
    case VK_DELETE:
      // With no selection the count becomes 1, so the character after the caret goes. The caret
      // check keeps Delete at the end of the text from doing anything.
      if (!FReadOnly && FSelStart < n) {
        std::u16string t = FText;
        t.erase(static_cast<size_t>(FSelStart), static_cast<size_t>(std::max(FSelLength, 1)));
        int32_t caret = FSelStart;
        SetText(t);
        SetSel(caret, 0);
      }
      return true;
    case VK_UP:
    case VK_DOWN:
      // Next raises the position and Prev lowers it. Without an up-down that takes arrow keys the
      // key is reported as unused.
      if (FUpDown && FUpDown->ArrowKeys()) {
        FUpDown->ClickButton(aKey == VK_UP ? btNext : btPrev);
        return true;
      }
      return false;
    default: return false;
  }
}

bool TEdit::WantsKey(uint16_t aKey, TShiftState) const {
  switch (aKey) {
    case VK_LEFT: case VK_RIGHT: case VK_HOME: case VK_END: case VK_DELETE: case VK_BACK: return true;
    case VK_UP: case VK_DOWN: return FUpDown != nullptr;
    default: return false;
  }
}

// ---- TCheckBox -----------------------------------------------------------------------------------

TCheckBox::TCheckBox(TComponent* aOwner) : TWinControl(aOwner) {
  SetBounds(0, 0, 97, 17);
  FTabStop = true;
}

// OnClick is raised here, so a change made by code raises it too, unless the control is quiet.
// Click below only changes the state; raising the event there as well would run the handler twice.
void TCheckBox::SetState(TCheckBoxState aState) {
  if (aState == FState) return;
  FState = aState;
  Notify(chChecked);
  if (OnClick && !Quiet()) OnClick(this);
}

void TCheckBox::Click() {
  if (Quiet()) return;
  Application->Dispatch(this, [this] {
    // With grayed allowed the states go round: unchecked, checked, grayed, unchecked.
    if (FAllowGrayed)
      SetState(FState == cbUnchecked ? cbChecked : FState == cbChecked ? cbGrayed : cbUnchecked);
    else
      SetChecked(!Checked());
  });
}

bool TCheckBox::KeyDown(uint16_t& aKey, TShiftState aShift) {
  if (TWinControl::KeyDown(aKey, aShift)) return true;
  // Only a plain Space toggles the box. Enter is reported as unused.
  if (aKey == VK_SPACE && aShift.Empty()) {
    Click();
    return true;
  }
  return false;
}

// ---- TSplitter -----------------------------------------------------------------------------------

TSplitter::TSplitter(TComponent* aOwner) : TGraphicControl(aOwner) {
  SetBounds(0, 0, 3, 100);
  SetAlign(alLeft);
}

// Finds the visible sibling with the same alignment whose edge touches the splitter exactly. For
// alLeft, a control at left 0 with width 100 matches a splitter at left 100. The layout must be up
// to date: a gap of one pixel gives nullptr, and then DragBy does nothing.
TControl* TSplitter::ResizeControl() const {
  if (!FParent) return nullptr;
  for (int32_t i = 0; i < FParent->ControlCount(); ++i) {
    TControl* c = FParent->Controls(i);
    if (c == this || !c->Visible() || c->Align() != FAlign) continue;
    switch (FAlign) {
      case alBottom: if (c->Top() == FTop + FHeight) return c; break;
      case alTop: if (c->Top() + c->Height() == FTop) return c; break;
      case alLeft: if (c->Left() + c->Width() == FLeft) return c; break;
      case alRight: if (c->Left() == FLeft + FWidth) return c; break;
      default: break;
    }
  }
  return nullptr;
}

// Moves the splitter by resizing its neighbour and returns the neighbour's resulting size, or 0
// when there is none. A positive delta means right or down.
int32_t TSplitter::DragBy(int32_t aDelta) {
  TControl* c = ResizeControl();
  if (!c) return 0;
  bool vertical = FAlign == alTop || FAlign == alBottom;
  int32_t old = vertical ? c->Height() : c->Width();
  // A control aligned to the bottom or right grows when the splitter moves up or left, so the sign
  // turns round for those two.
  int32_t wanted = old + ((FAlign == alBottom || FAlign == alRight) ? -aDelta : aDelta);
  // Room that the alClient sibling can give away.
  int32_t spare = INT_MAX;
  for (int32_t i = 0; i < FParent->ControlCount(); ++i) {
    TControl* s = FParent->Controls(i);
    if (s->Align() == alClient && s->Visible()) spare = std::min(spare, (vertical ? s->Height() : s->Width()) - FMinSize);
  }
  // With a width of 100, a delta of 30, a client width of 50 and FMinSize 30, the client can spare
  // 20, so the result is 120 and not 130. A client already below the minimum gives 0, which stops
  // growth but does not force the neighbour to shrink. Without a visible alClient sibling there is
  // no upper limit.
  if (spare != INT_MAX) wanted = std::min(wanted, old + std::max(spare, 0));
  // Applied last, so the minimum size wins over the limit above.
  wanted = std::max(wanted, FMinSize);
  if (wanted != old) {
    if (vertical) c->SetHeight(wanted);
    else c->SetWidth(wanted);
    if (OnMoved && !Quiet()) Application->Dispatch(this, [this] { OnMoved(this); });
  }
  return vertical ? c->Height() : c->Width();
}

// ---- TStatusBar ----------------------------------------------------------------------------------

void TStatusPanel::SetText(const std::u16string& aText) {
  if (aText == FText) return;
  FText = aText;
  // FBar is set by TStatusBar::AddPanel; a panel outside a bar just stores its values.
  if (FBar) FBar->PanelChanged();
}

void TStatusPanel::SetWidth(int32_t aWidth) {
  if (aWidth == FWidth) return;
  FWidth = aWidth;
  if (FBar) FBar->PanelChanged();
}

TStatusBar::TStatusBar(TComponent* aOwner) : TWinControl(aOwner) {
  SetBounds(0, 0, 200, 19);
  SetAlign(alBottom);
}

// The bar owns the panel. The returned pointer stays good when more panels are added, since the
// list holds pointers and not the panels themselves, but ClearPanels ends its life.
TStatusPanel* TStatusBar::AddPanel() {
  FPanels.push_back(std::make_unique<TStatusPanel>());
  FPanels.back()->FBar = this;
  Notify(chItems);
  return FPanels.back().get();
}

void TStatusBar::ClearPanels() {
  FPanels.clear();
  Notify(chItems);
}

// ---- TProgressBar --------------------------------------------------------------------------------

TProgressBar::TProgressBar(TComponent* aOwner) : TWinControl(aOwner) { SetBounds(0, 0, 150, 17); }

void TProgressBar::SetRange(int32_t aMin, int32_t aMax) {
  if (aMin == FMin && aMax == FMax) return;
  FMin = aMin;
  FMax = aMax;
  Notify(chRange);
  // Brings the position into the new range: position 80 with a range of 0 to 50 becomes 50. The
  // peer hears of the range first and then of the position.
  SetPosition(FPosition);
}

void TProgressBar::SetPosition(int32_t v) {
  // FMin may be larger than FMax, while std::clamp needs its bounds in order, hence the min and
  // max.
  v = std::clamp(v, std::min(FMin, FMax), std::max(FMin, FMax));
  if (v == FPosition) return;
  FPosition = v;
  Notify(chPosition);
}

// ---- TUpDown -------------------------------------------------------------------------------------

TUpDown::TUpDown(TComponent* aOwner) : TWinControl(aOwner) { SetBounds(0, 0, 17, 21); }

TUpDown::~TUpDown() {
  if (auto* e = dynamic_cast<TEdit*>(FAssociate)) e->FUpDown = nullptr;
  FAssociate = nullptr;
}

// Links the up-down to an edit and takes its own width out of the edit, so the pair fills the
// space the edit had. The width goes back to the edit when the link is undone here.
void TUpDown::SetAssociate(TWinControl* aEdit) {
  if (aEdit == FAssociate) {
    // Attaching the edit again places the up-down at the edit's right edge
    // where the edit is now; the edit is narrowed only once.
    if (aEdit) SetBounds(aEdit->Left() + aEdit->Width(), aEdit->Top(), FWidth, aEdit->Height());
    return;
  }
  if (FAssociate) {
    if (auto* e = dynamic_cast<TEdit*>(FAssociate)) e->FUpDown = nullptr;
    FAssociate->SetWidth(FAssociate->Width() + FWidth);
  }
  FAssociate = aEdit;
  if (!aEdit) return;
  if (auto* e = dynamic_cast<TEdit*>(aEdit)) {
    // Detaching the other up-down gives the edit its full width back first, so it is narrowed for
    // one up-down only.
    if (e->FUpDown && e->FUpDown != this) e->FUpDown->SetAssociate(nullptr);
    e->FUpDown = this;
  }
  if (aEdit->Parent() != FParent) SetParent(aEdit->Parent());
  // An edit at left 10 with width 121 and an up-down of width 17 gives an edit of 104 and an
  // up-down at left 114. The edit must shrink first, because the next line places the up-down from
  // the edit's new width.
  aEdit->SetWidth(aEdit->Width() - FWidth);
  SetBounds(aEdit->Left() + aEdit->Width(), aEdit->Top(), FWidth, aEdit->Height());
  // Replaces whatever the edit held with the current position.
  UpdateAssociate();
}

// Leaves FPosition alone, as SetMax does, so both ends can be set in either order without losing
// the position. It is clamped on the next SetPosition or typed number.
void TUpDown::SetMin(int32_t v) {
  if (v == FMin) return;
  FMin = v;
  Notify(chRange);
}

void TUpDown::SetMax(int32_t v) {
  if (v == FMax) return;
  FMax = v;
  Notify(chRange);
}

void TUpDown::SetPosition(int32_t v) {
  v = std::clamp(v, std::min(FMin, FMax), std::max(FMin, FMax));
  bool changed = v != FPosition;
  FPosition = v;
  // Runs even when the position stays the same. The edit may hold text that is no number, which
  // left the position untouched, and this puts the number back.
  UpdateAssociate();
  if (changed) Notify(chPosition);
}

void TUpDown::ClickButton(TUDBtnType aButton) {
  if (Quiet()) return;
  Application->Dispatch(this, [&] {
    bool allow = true;
    // A handler can refuse the step by clearing the flag; then neither the position nor the edit
    // changes and OnClick is not raised.
    if (OnChanging) OnChanging(this, allow);
    if (!allow) return;
    int32_t lo = std::min(FMin, FMax), hi = std::max(FMin, FMax);
    int32_t v = FPosition + (aButton == btNext ? FIncrement : -FIncrement);
    // Wrapping jumps to the other end and does not carry the remainder over: in a range of 0 to 10
    // with step 3, position 9 goes to 0, not to 1. Without wrapping it stops at 10.
    if (v > hi) v = FWrap ? lo : hi;
    if (v < lo) v = FWrap ? hi : lo;
    SetPosition(v);
    if (OnClick && !Quiet()) OnClick(this, aButton);
  });
}

void TUpDown::UpdateAssociate() {
  auto* e = dynamic_cast<TEdit*>(FAssociate);
  if (!e) return;
  // SetText on the edit calls back into AssociateTextChanged. The flag makes that call return at
  // once, so the text just written is not parsed again.
  FUpdatingAssociate = true;
  e->SetText(FThousands ? Platform::FormatThousands(FPosition) : [this] {
    std::string s = std::to_string(FPosition);
    // The string holds only ASCII digits and a minus sign, so widening it character by character
    // is correct.
    return std::u16string(s.begin(), s.end());
  }());
  FUpdatingAssociate = false;
}

// Called by TEdit::SetText to read the position back from the text. A minus counts only as the
// first character and thousand separators are skipped, so "1,234" gives 1234 where the separator
// is a comma.
void TUpDown::AssociateTextChanged() {
  if (FUpdatingAssociate || !FAssociate) return;
  const std::u16string& t = FAssociate->Text();
  std::u16string sep = Platform::ThousandSeparator();
  long long v = 0;
  bool neg = false, any = false;
  for (size_t i = 0; i < t.size(); ++i) {
    char16_t c = t[i];
    if (i == 0 && c == u'-') { neg = true; continue; }
    // The cap of INT_MAX + 1 keeps a long row of digits from overflowing. It still lets
    // -2147483648 through exactly, and on the positive side it stays above every possible maximum,
    // so the clamp below works.
    if (c >= u'0' && c <= u'9') { v = std::min(v * 10 + (c - u'0'), 1LL + INT_MAX); any = true; continue; }
    // Steps over all but the last character of the separator; the loop's own increment takes that
    // one.
    if (!sep.empty() && t.compare(i, sep.size(), sep) == 0) { i += sep.size() - 1; continue; }
    return;  // not a number: the position stays
  }
  // An empty text or a lone "-" keeps the old position and is not corrected, so the user can go on
  // typing.
  if (!any) return;
  const long long typed = neg ? -v : v;
  const int32_t p = static_cast<int32_t>(
      std::clamp<long long>(typed, std::min(FMin, FMax), std::max(FMin, FMax)));
  const bool changed = p != FPosition;
  // Must be stored before UpdateAssociate, which writes FPosition into the edit. With a range of 0
  // to 100 a typed 250 is stored as 100 and the edit is rewritten to match.
  FPosition = p;
  // A number out of range is corrected in the edit too, so that the edit
  // always shows the position.
  if (p != typed) UpdateAssociate();
  if (changed) Notify(chPosition);
}

// ---- TRichEdit -----------------------------------------------------------------------------------

TRichEdit::TRichEdit(TComponent* aOwner) : TWinControl(aOwner) {
  SetBounds(0, 0, 185, 89);
  FTabStop = true;
  FColor = clWindow;
}

void TRichEdit::SetText(const std::u16string& aText) {
  FText = aText;
  // FFormats holds one entry per character and must stay as long as FText, because selection
  // positions are used as indexes into it. Setting the same text again also resets the formats and
  // the selection.
  FFormats.assign(FText.size(), FDefault);
  FSelStart = 0;
  FSelLength = 0;
  Notify(chText);
  if (OnChange && !Quiet()) OnChange(this);
}

void TRichEdit::SetSel(int32_t aStart, int32_t aLength) {
  int32_t n = static_cast<int32_t>(FText.size());
  FSelStart = std::clamp(aStart, 0, n);
  FSelLength = std::clamp(aLength, 0, n - FSelStart);
  Notify(chSelection);
}

// Setting the start drops the selection, so set the start first and the length after it.
void TRichEdit::SetSelStart(int32_t v) { SetSel(v, 0); }
void TRichEdit::SetSelLength(int32_t v) { SetSel(FSelStart, v); }

std::u16string TRichEdit::SelText() const {
  return FText.substr(static_cast<size_t>(FSelStart), static_cast<size_t>(FSelLength));
}

// Reads only the fields of aFormat that the two flags select, so callers may leave the other one
// at its default.
void TRichEdit::FormatSelection(const TCharFormat* aFormat, bool aStyle, bool aColor) {
  if (FSelLength <= 0) return;
  for (int32_t i = FSelStart; i < FSelStart + FSelLength; ++i) {
    if (aStyle) FFormats[static_cast<size_t>(i)].Style = aFormat->Style;
    if (aColor) FFormats[static_cast<size_t>(i)].Color = aFormat->Color;
  }
  Notify(chFormat);
}

// Joins neighbouring characters of equal format. Formats A, A, B give one run at 0 with length 2
// and one at 2 with length 1; an empty text gives no runs.
std::vector<TRichEdit::TRun> TRichEdit::Runs() const {
  std::vector<TRun> runs;
  for (int32_t i = 0; i < static_cast<int32_t>(FFormats.size()); ++i) {
    if (!runs.empty() && runs.back().Format == FFormats[static_cast<size_t>(i)]) ++runs.back().Length;
    else runs.push_back({i, 1, FFormats[static_cast<size_t>(i)]});
  }
  return runs;
}

bool TRichEdit::KeyDown(uint16_t& aKey, TShiftState aShift) {
  if (TWinControl::KeyDown(aKey, aShift)) return true;
  return WantsKey(aKey, aShift);
}

bool TRichEdit::WantsKey(uint16_t aKey, TShiftState) const {
  switch (aKey) {
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: case VK_HOME: case VK_END:
    case VK_PRIOR: case VK_NEXT: return true;
    // Enter is claimed only while the text can be edited; in a read-only box it is left to the
    // caller.
    case VK_RETURN: return !FReadOnly;
    default: return false;
  }
}

// The first selected character answers for the whole selection, even when the styles in it differ.
// Without a selection the default style is returned.
TFontStyles TTextAttributes::Style() const {
  if (!FSelection || FEdit->FSelLength <= 0 || FEdit->FFormats.empty()) return FEdit->FDefault.Style;
  return FEdit->FFormats[static_cast<size_t>(FEdit->FSelStart)].Style;
}

void TTextAttributes::SetStyle(TFontStyles aStyle) {
  TCharFormat f;
  f.Style = aStyle;
  if (FSelection) {
    FEdit->FormatSelection(&f, true, false);
    return;
  }
  // A new default also reaches the characters that still carry the old one; those with another
  // style keep it. The comparison is by value, so a character given the old default style on
  // purpose changes too.
  TFontStyles old = FEdit->FDefault.Style;
  FEdit->FDefault.Style = aStyle;
  for (auto& c : FEdit->FFormats)
    if (c.Style == old) c.Style = aStyle;
  FEdit->Notify(chFormat);
}

TColor TTextAttributes::Color() const {
  if (!FSelection || FEdit->FSelLength <= 0 || FEdit->FFormats.empty()) return FEdit->FDefault.Color;
  return FEdit->FFormats[static_cast<size_t>(FEdit->FSelStart)].Color;
}

void TTextAttributes::SetColor(TColor aColor) {
  TCharFormat f;
  f.Color = aColor;
  if (FSelection) {
    FEdit->FormatSelection(&f, false, true);
    return;
  }
  // Works as in SetStyle: when the default goes from black to navy, black characters turn navy and
  // red ones stay red.
  TColor old = FEdit->FDefault.Color;
  FEdit->FDefault.Color = aColor;
  for (auto& c : FEdit->FFormats)
    if (c.Color == old) c.Color = aColor;
  FEdit->Notify(chFormat);
}

std::u16string TTextAttributes::Name() const { return FEdit->Font().Name(); }
void TTextAttributes::SetName(const std::u16string& aName) { FEdit->Font().SetName(aName); }
int32_t TTextAttributes::Size() const { return FEdit->Font().Size(); }
void TTextAttributes::SetSize(int32_t aSize) { FEdit->Font().SetSize(aSize); }

// ---- TTabSheet, TPageControl ---------------------------------------------------------------------

TTabSheet::TTabSheet(TComponent* aOwner) : TWinControl(aOwner) {}

TTabSheet::~TTabSheet() {
  if (FPageControl) FPageControl->RemovePage(this);
}

void TTabSheet::SetPageControl(TPageControl* aPageControl) {
  if (aPageControl == FPageControl) return;
  if (FPageControl) FPageControl->RemovePage(this);
  // RemovePage does not touch the sheet's own pointer, so it is replaced here. It must be set
  // before InsertPage, after which the sheet can be the active page of its new control.
  FPageControl = aPageControl;
  if (!aPageControl) return;
  SetParent(aPageControl);
  aPageControl->InsertPage(this);
}

void TTabSheet::SetTabVisible(bool v) {
  if (v == FTabVisible) return;
  // Set before the search below, so that a sheet being hidden cannot be picked as its own
  // successor.
  FTabVisible = v;
  if (FPageControl) {
    if (!v && FPageControl->ActivePage() == this) {
      TTabSheet* next = nullptr;
      for (int32_t i = 0; i < FPageControl->PageCount(); ++i)
        if (FPageControl->Pages(i)->TabVisible()) { next = FPageControl->Pages(i); break; }
      // Without another visible tab this is nullptr and no page is active. The next sheet whose
      // tab is shown then becomes the active one.
      FPageControl->SetActivePage(next);
    } else if (v && !FPageControl->ActivePage()) {
      FPageControl->SetActivePage(this);
    }
    FPageControl->LayoutPages();
  }
  Notify(chStyle);
}

int32_t TTabSheet::PageIndex() const {
  if (!FPageControl) return -1;
  for (int32_t i = 0; i < FPageControl->PageCount(); ++i)
    if (FPageControl->Pages(i) == this) return i;
  return -1;
}

TPageControl::TPageControl(TComponent* aOwner) : TWinControl(aOwner) {
  SetBounds(0, 0, 289, 193);
  FTabStop = true;
}

TPageControl::~TPageControl() {
  // Sheets that outlive the control must not call RemovePage on it from their destructors.
  for (TTabSheet* p : FPages) p->FPageControl = nullptr;
  FPages.clear();
}

void TPageControl::InsertPage(TTabSheet* aPage) {
  FPages.push_back(aPage);
  // The first sheet with a visible tab becomes active. FActivePage is set directly here and in
  // RemovePage, so the peer is told chItems and not chActivePage.
  if (!FActivePage && aPage->TabVisible()) FActivePage = aPage;
  LayoutPages();
  Notify(chItems);
}

void TPageControl::RemovePage(TTabSheet* aPage) {
  FPages.erase(std::remove(FPages.begin(), FPages.end(), aPage), FPages.end());
  if (FActivePage == aPage) {
    FActivePage = nullptr;
    for (TTabSheet* p : FPages)
      if (p->TabVisible()) { FActivePage = p; break; }
  }
  // During destruction the list is still corrected, but nothing is laid out or reported.
  if (!Destroying()) {
    LayoutPages();
    Notify(chItems);
  }
}

void TPageControl::SetActivePage(TTabSheet* aPage) {
  // A sheet of another control is ignored. nullptr is accepted and leaves no page showing.
  if (aPage && aPage->PageControl() != this) return;
  if (aPage == FActivePage) return;
  FActivePage = aPage;
  LayoutPages();
  Notify(chActivePage);
}

int32_t TPageControl::ActivePageIndex() const { return FActivePage ? FActivePage->PageIndex() : -1; }

void TPageControl::SetActivePageIndex(int32_t aIndex) {
  // An index out of range selects no page, which matches the -1 that ActivePageIndex returns for
  // that state.
  SetActivePage(aIndex >= 0 && aIndex < PageCount() ? FPages[static_cast<size_t>(aIndex)] : nullptr);
}

int32_t TPageControl::TabHeight() const { return TextHeightOf(FFont) + 8; }

void TPageControl::LayoutPages() {
  int32_t th = TabHeight();
  for (TTabSheet* p : FPages) {
    // Every page gets the same area under the tabs with a margin of 2 pixels. With a text height
    // of 13 the tabs take 21, so a control of 289 by 193 gives pages at 2, 23 sized 285 by 168.
    // The max keeps a very small control from producing negative sizes.
    p->SetBoundsByLayout(Bounds(2, th + 2, std::max(0, FWidth - 4), std::max(0, FHeight - th - 4)));
    // Visibility follows from FActivePage alone, so any change of that field needs a LayoutPages
    // call after it.
    p->SetVisible(p == FActivePage);
  }
}

void TPageControl::Resized() {
  TWinControl::Resized();
  LayoutPages();
}

}  // namespace Forms
