#pragma once
// Controls: geometry, visibility, fonts, focus, layout, and the simple
// control kinds (panel, label, button, edit, check box, group box, bevel,
// image, splitter, status bar, progress bar, up-down, rich edit, page control).
//
// Geometry: Left/Top are relative to the parent's client area; a form's
// Left/Top are screen coordinates and its Width/Height are its client size.
// ClientWidth/ClientHeight equal Width/Height except where a class says
// otherwise (list view: see ListView.h).
//
// Layout, run whenever a parent's size changes or an aligned child changes:
// 1. Aligned children (Align != alNone, visible) take the edges of the
//    parent's client rectangle in this order: alTop (by Top, top-most
//    first), alBottom (by Bottom, bottom-most first), alLeft (by Left),
//    alRight (by Right, right-most first), then alClient gets what is left;
//    ties keep creation order.
// 2. Other children follow their Anchors relative to the size the parent had
//    when the child was last placed by code: akLeft+akRight stretches,
//    akRight alone moves with the right edge, neither keeps the centre
//    (moves by half the change); the same vertically. So set a parent's size
//    before placing anchored children on it.
// Constraints (Min/Max width and height, 0 = none) clamp every SetBounds.
//
// Fonts: a control with ParentFont (the default) copies its parent's font
// whenever the parent's font changes; changing a control's own font clears
// ParentFont. Labels with AutoSize re-measure on caption or font changes.
//
// Focus: SetFocus makes the control its form's ActiveControl. OnExit runs for
// the old control and each of its parents below the nearest common parent
// (innermost first), then OnEnter for the new control's parents below the
// common parent and the control (outermost first). Focused() is true for the
// form's ActiveControl while the form is active.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "forms/Canvas.h"
#include "forms/Component.h"
#include "forms/Peers.h"
#include "forms/Types.h"

namespace Forms {

class TAction;
class TBasicAction;
class TCustomForm;
class TPopupMenu;
class TWinControl;

struct TSizeConstraints {
  int32_t MinWidth = 0, MinHeight = 0, MaxWidth = 0, MaxHeight = 0;
};

enum TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int32_t X, int32_t Y)>;
using TKeyEvent = std::function<void(TObject* Sender, uint16_t& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char16_t& Key)>;

class TControl : public TComponent {
  friend class TWinControl;

 public:
  explicit TControl(TComponent* aOwner);
  // What the control is, for a backend's peer factory (Peers.h).
  virtual TControlKind Kind() const { return TControlKind::ckOther; }
  ~TControl() override;

  // ---- parent and peer --------------------------------------------------------------------------
  TWinControl* Parent() const { return FParent; }
  virtual void SetParent(TWinControl* aParent);
  // The form this control is on (itself for a form), or nullptr.
  TCustomForm* ParentForm() const;
  IControlPeer* Peer() const { return FPeer.get(); }
  void SetPeer(std::unique_ptr<IControlPeer> aPeer);
  bool HasPeer() const { return FPeer != nullptr; }

  // ---- geometry ----------------------------------------------------------------------------------
  int32_t Left() const { return FLeft; }
  int32_t Top() const { return FTop; }
  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }
  void SetLeft(int32_t v) { SetBounds(v, FTop, FWidth, FHeight); }
  void SetTop(int32_t v) { SetBounds(FLeft, v, FWidth, FHeight); }
  void SetWidth(int32_t v) { SetBounds(FLeft, FTop, v, FHeight); }
  void SetHeight(int32_t v) { SetBounds(FLeft, FTop, FWidth, v); }
  virtual void SetBounds(int32_t aLeft, int32_t aTop, int32_t aWidth, int32_t aHeight);
  TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
  void SetBoundsRect(const TRect& r) { SetBounds(r.Left, r.Top, r.Width(), r.Height()); }
  virtual int32_t ClientWidth() const { return FWidth; }
  virtual int32_t ClientHeight() const { return FHeight; }
  void SetClientWidth(int32_t v) { SetWidth(v + (FWidth - ClientWidth())); }
  void SetClientHeight(int32_t v) { SetHeight(v + (FHeight - ClientHeight())); }
  TRect ClientRect() const { return Rect(0, 0, ClientWidth(), ClientHeight()); }
  TPoint ClientToScreen(TPoint aPoint) const;
  TPoint ScreenToClient(TPoint aPoint) const;
  // aPoint in this control's client coordinates, converted to aOther's.
  TPoint ClientToClient(TPoint aPoint, const TControl& aOther) const;

  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign aAlign);
  TAnchors Anchors() const { return FAnchors; }
  void SetAnchors(TAnchors aAnchors);
  const TSizeConstraints& Constraints() const { return FConstraints; }
  void SetConstraints(const TSizeConstraints& aConstraints);

  // ---- appearance --------------------------------------------------------------------------------
  bool Visible() const { return FVisible; }
  virtual void SetVisible(bool aVisible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible, and every parent visible (a form counts when it is shown).
  bool Showing() const;
  bool Enabled() const { return FEnabled; }
  virtual void SetEnabled(bool aEnabled);
  // Enabled, and every parent enabled.
  bool EffectiveEnabled() const;

  // Caption and Text are one property under two names.
  const std::u16string& Caption() const { return FText; }
  void SetCaption(const std::u16string& aText) { SetText(aText); }
  const std::u16string& Text() const { return FText; }
  virtual void SetText(const std::u16string& aText);

  TFont& Font() { return FFont; }
  const TFont& Font() const { return FFont; }
  void SetFont(const TFont& aFont) { FFont.Assign(aFont); }
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool aValue);
  TColor Color() const { return FColor; }
  void SetColor(TColor aColor);
  const std::u16string& Hint() const { return FHint; }
  void SetHint(const std::u16string& aHint);
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool aValue) { FShowHint = aValue; }
  bool DoubleBuffered() const { return FDoubleBuffered; }
  void SetDoubleBuffered(bool aValue) { FDoubleBuffered = aValue; }
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* aMenu) { FPopupMenu = aMenu; }

  // Redraw request (to the peer; nothing headless).
  void Invalidate();
  void Repaint() { Invalidate(); }
  void Update() {}
  void BringToFront();
  void SendToBack();

  // ---- action link -------------------------------------------------------------------------------
  // A linked action supplies Caption, Enabled, Visible and Hint, and a click
  // executes it instead of raising OnClick.
  TAction* Action() const { return FAction; }
  void SetAction(TAction* aAction);
  virtual void ActionChanged();  // the linked action changed (called by the action)

  // ---- messages ----------------------------------------------------------------------------------
  // Every message to the control goes through WindowProc, which a dialog may
  // replace (keep the old one and call it). The default is WndProc.
  const TWndMethod& WindowProc() const { return FWindowProc; }
  void SetWindowProc(TWndMethod aProc) { FWindowProc = std::move(aProc); }
  intptr_t Perform(uint32_t aMsg, intptr_t aWParam = 0, intptr_t aLParam = 0);
  virtual void WndProc(TMessage& aMessage);

  // ---- input (from tests or a peer) --------------------------------------------------------------
  // A click as code makes it: runs the linked action or OnClick (no checks).
  virtual void Click();
  virtual void DblClick();
  virtual void MouseMove(TShiftState aShift, int32_t aX, int32_t aY);
  virtual void MouseDown(TMouseButton aButton, TShiftState aShift, int32_t aX, int32_t aY);
  virtual void MouseUp(TMouseButton aButton, TShiftState aShift, int32_t aX, int32_t aY);
  // Opens PopupMenu (if any) at a client point; false when there is none.
  bool ContextPopup(TPoint aClientPoint);

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TNotifyEvent OnResize;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;

  // ---- internals shared with the layout and the backend --------------------------------------------
  virtual void FontChanged();
  void ParentFontChanged(const TFont& aParentFont);
  // Text metrics changed (a backend was installed): auto-sized controls re-measure.
  void MetricsChanged() { AdjustAutoSize(); }
  bool InLayout() const { return FInLayout; }
  // Bounds set by layout: anchors' reference is not updated.
  void SetBoundsByLayout(const TRect& aRect);
  void RecordAnchorBase();
  struct TAnchorBase { int32_t L = 0, T = 0, W = 0, H = 0, PW = 0, PH = 0; bool Valid = false; };
  const TAnchorBase& AnchorBase() const { return FAnchorBase; }
  // No events now: the control or its form is being destroyed.
  bool Quiet() const;
  // Creation order among all controls (stable tie-break for layout).
  uint64_t Serial() const { return FSerial; }

 protected:
  void Notify(TChange aWhat) { if (FPeer && !Destroying()) FPeer->Changed(aWhat); }
  virtual void Resized();
  virtual void AdjustAutoSize() {}
  TWinControl* FParent = nullptr;
  std::unique_ptr<IControlPeer> FPeer;
  int32_t FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  TAlign FAlign = alNone;
  TAnchors FAnchors{akLeft, akTop};
  TSizeConstraints FConstraints;
  TAnchorBase FAnchorBase;
  bool FVisible = true;
  bool FEnabled = true;
  std::u16string FText;
  TFont FFont;
  bool FParentFont = true;
  bool FSettingParentFont = false;
  TColor FColor = clBtnFace;
  std::u16string FHint;
  bool FShowHint = false;
  bool FDoubleBuffered = false;
  TPopupMenu* FPopupMenu = nullptr;
  TAction* FAction = nullptr;
  TWndMethod FWindowProc;
  bool FInLayout = false;
  uint64_t FSerial = 0;
};

// A control without a window of its own: it cannot take the focus.
class TGraphicControl : public TControl {
 public:
  using TControl::TControl;
};

class TWinControl : public TControl {
  friend class TControl;

 public:
  explicit TWinControl(TComponent* aOwner);
  ~TWinControl() override;

  int32_t ControlCount() const { return static_cast<int32_t>(FControls.size()); }
  TControl* Controls(int32_t aIndex) const { return FControls.at(static_cast<size_t>(aIndex)); }
  // aControl is this control or one of its children at any depth.
  bool ContainsControl(const TControl* aControl) const;

  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool aValue);
  int32_t TabOrder() const;
  void SetTabOrder(int32_t aOrder);
  // Visible and enabled up to the form.
  virtual bool CanFocus() const;
  bool Focused() const;
  virtual void SetFocus();

  // Lays out the children again (align, then anchors).
  void Realign();
  void DisableAlign() { ++FAlignDisabled; }
  void EnableAlign() { if (--FAlignDisabled == 0) Realign(); }

  // A key for the focused control. True when the control used it (its
  // OnKeyDown may clear Key to swallow it).
  virtual bool KeyDown(uint16_t& aKey, TShiftState aShift);
  // A character typed into the focused control; true when it used it.
  virtual bool KeyPress(char16_t aChar);
  // Whether the control uses this key itself (so the form does not treat
  // Enter, Esc, Tab or arrows as dialog keys).
  virtual bool WantsKey(uint16_t aKey, TShiftState aShift) const { (void)aKey; (void)aShift; return false; }

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;
  TKeyPressEvent OnKeyPress;

  // Internals used by TControl and the forms.
  void InsertControl(TControl* aControl);
  void RemoveControl(TControl* aControl);
  virtual void DoEnter();
  virtual void DoExit();
  void FontChanged() override;

 protected:
  void Resized() override;
  std::vector<TControl*> FControls;  // in creation (z) order
  bool FTabStop = false;
  int32_t FTabOrderValue = 0;
  int32_t FAlignDisabled = 0;
  bool FAligning = false;
};

// ---- simple controls ------------------------------------------------------------------------------

enum TBevelCut : uint8_t { bvNone, bvLowered, bvRaised, bvSpace };

class TPanel : public TWinControl {
 public:
  TControlKind Kind() const override { return TControlKind::ckPanel; }
  explicit TPanel(TComponent* aOwner);
  TBevelCut BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TBevelCut v) { FBevelOuter = v; Notify(chStyle); }
  TBevelCut BevelInner() const { return FBevelInner; }
  void SetBevelInner(TBevelCut v) { FBevelInner = v; Notify(chStyle); }
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment v) { FAlignment = v; Notify(chAlignment); }

 private:
  TBevelCut FBevelOuter = bvRaised;
  TBevelCut FBevelInner = bvNone;
  TAlignment FAlignment = taCenter;
};

enum TTextLayout : uint8_t { tlTop, tlCenter, tlBottom };

// A caption. With AutoSize (the default) its size follows the text:
// width = text width of the caption as shown, height = text height.
class TLabel : public TGraphicControl {
 public:
  TControlKind Kind() const override { return TControlKind::ckLabel; }
  explicit TLabel(TComponent* aOwner);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool v);
  TWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* c) { FFocusControl = c; }
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment v) { FAlignment = v; Notify(chAlignment); }
  TTextLayout Layout() const { return FLayout; }
  void SetLayout(TTextLayout v) { FLayout = v; Notify(chAlignment); }
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool v) { FWordWrap = v; Notify(chStyle); }
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool v) { FTransparent = v; Notify(chStyle); }
  bool ShowAccelChar() const { return FShowAccelChar; }
  void SetShowAccelChar(bool v) { FShowAccelChar = v; AdjustAutoSize(); Notify(chText); }
  // The caption as drawn (accelerator marks removed when ShowAccelChar).
  std::u16string DisplayText() const;
  void SetText(const std::u16string& aText) override;
  // With AutoSize the size stays that of the text (the width too, unless WordWrap).
  void SetBounds(int32_t aLeft, int32_t aTop, int32_t aWidth, int32_t aHeight) override;
  void FontChanged() override;

 protected:
  void AdjustAutoSize() override;

 private:
  bool FAutoSize = true;
  TWinControl* FFocusControl = nullptr;
  TAlignment FAlignment = taLeftJustify;
  TTextLayout FLayout = tlTop;
  bool FWordWrap = false;
  bool FTransparent = false;
  bool FShowAccelChar = true;
};

class TButton : public TWinControl {
 public:
  TControlKind Kind() const override { return TControlKind::ckButton; }
  explicit TButton(TComponent* aOwner);
  // Enter presses the default button, Esc the cancel button (see TCustomForm::KeyDown).
  bool Default() const { return FDefault; }
  void SetDefault(bool v) { FDefault = v; Notify(chStyle); }
  bool Cancel() const { return FCancel; }
  void SetCancel(bool v) { FCancel = v; }
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult v) { FModalResult = v; }
  // Runs the action or OnClick, then sets the form's ModalResult when the
  // button has one.
  void Click() override;
  bool KeyDown(uint16_t& aKey, TShiftState aShift) override;
  bool WantsKey(uint16_t aKey, TShiftState aShift) const override;

 private:
  bool FDefault = false;
  bool FCancel = false;
  TModalResult FModalResult = mrNone;
};

class TEdit : public TWinControl {
 public:
  TControlKind Kind() const override { return TControlKind::ckEdit; }
  explicit TEdit(TComponent* aOwner);
  ~TEdit() override;
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool v) { FReadOnly = v; Notify(chReadOnly); }
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment v) { FAlignment = v; Notify(chAlignment); }
  int32_t MaxLength() const { return FMaxLength; }
  void SetMaxLength(int32_t v) { FMaxLength = v; }
  int32_t SelStart() const { return FSelStart; }
  int32_t SelLength() const { return FSelLength; }
  void SetSel(int32_t aStart, int32_t aLength);
  void SelectAll() { SetSel(0, static_cast<int32_t>(FText.size())); }
  // Raises OnChange when the text changes, by code or by the user.
  void SetText(const std::u16string& aText) override;
  bool KeyPress(char16_t aChar) override;
  bool KeyDown(uint16_t& aKey, TShiftState aShift) override;
  bool WantsKey(uint16_t aKey, TShiftState aShift) const override;

  TNotifyEvent OnChange;

 private:
  bool TypeChar(char16_t aChar);
  bool EditKey(uint16_t& aKey, TShiftState aShift);
  bool FReadOnly = false;
  TAlignment FAlignment = taLeftJustify;
  int32_t FMaxLength = 0;
  int32_t FSelStart = 0;
  int32_t FSelLength = 0;
  friend class TUpDown;
  class TUpDown* FUpDown = nullptr;  // attached up-down, told about text changes
};

enum TCheckBoxState : uint8_t { cbUnchecked, cbChecked, cbGrayed };

// OnClick runs on every change of the check state, whether the user clicked
// or code set Checked (and on a click).
class TCheckBox : public TWinControl {
 public:
  TControlKind Kind() const override { return TControlKind::ckCheckBox; }
  explicit TCheckBox(TComponent* aOwner);
  bool Checked() const { return FState == cbChecked; }
  void SetChecked(bool v) { SetState(v ? cbChecked : cbUnchecked); }
  TCheckBoxState State() const { return FState; }
  void SetState(TCheckBoxState aState);
  bool AllowGrayed() const { return FAllowGrayed; }
  void SetAllowGrayed(bool v) { FAllowGrayed = v; }
  // A user click: toggles the state (which raises OnClick).
  void Click() override;
  bool KeyDown(uint16_t& aKey, TShiftState aShift) override;

 private:
  TCheckBoxState FState = cbUnchecked;
  bool FAllowGrayed = false;
};

class TGroupBox : public TWinControl {
 public:
  TControlKind Kind() const override { return TControlKind::ckGroupBox; }
  explicit TGroupBox(TComponent* aOwner);
};

enum TBevelShape : uint8_t { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle : uint8_t { bsLowered, bsRaised };

class TBevel : public TGraphicControl {
 public:
  TControlKind Kind() const override { return TControlKind::ckBevel; }
  explicit TBevel(TComponent* aOwner);
  TBevelShape Shape() const { return FShape; }
  void SetShape(TBevelShape v) { FShape = v; Notify(chStyle); }
  TBevelStyle Style() const { return FStyle; }
  void SetStyle(TBevelStyle v) { FStyle = v; Notify(chStyle); }

 private:
  TBevelShape FShape = bsBox;
  TBevelStyle FStyle = bsLowered;
};

// A picture. The picture is an image file or the application's icon.
class TImage : public TGraphicControl {
 public:
  TControlKind Kind() const override { return TControlKind::ckImage; }
  explicit TImage(TComponent* aOwner);
  const std::u16string& PictureFile() const { return FPictureFile; }
  void SetPictureFile(const std::u16string& aPath) { FPictureFile = aPath; Notify(chRepaint); }
  bool Empty() const { return FPictureFile.empty(); }
  bool Center() const { return FCenter; }
  void SetCenter(bool v) { FCenter = v; Notify(chStyle); }
  bool Stretch() const { return FStretch; }
  void SetStretch(bool v) { FStretch = v; Notify(chStyle); }

 private:
  std::u16string FPictureFile;
  bool FCenter = false;
  bool FStretch = false;
};

// A bar between two aligned controls that resizes the one on its aligned
// side: an alBottom splitter resizes the alBottom neighbour below it, an
// alLeft splitter the alLeft neighbour left of it, and so on. Neither that
// neighbour nor the room left for the alClient sibling goes below MinSize.
class TSplitter : public TGraphicControl {
 public:
  TControlKind Kind() const override { return TControlKind::ckSplitter; }
  explicit TSplitter(TComponent* aOwner);
  int32_t MinSize() const { return FMinSize; }
  void SetMinSize(int32_t v) { FMinSize = v; }
  // The neighbour the splitter resizes, or nullptr.
  TControl* ResizeControl() const;
  // Drags the splitter by aDelta pixels (positive = right / down); returns
  // the new size of the resized neighbour.
  int32_t DragBy(int32_t aDelta);

  TNotifyEvent OnMoved;

 private:
  int32_t FMinSize = 30;
};

class TStatusPanel {
 public:
  const std::u16string& Text() const { return FText; }
  void SetText(const std::u16string& aText);
  int32_t Width() const { return FWidth; }
  void SetWidth(int32_t aWidth);

 private:
  friend class TStatusBar;
  class TStatusBar* FBar = nullptr;
  std::u16string FText;
  int32_t FWidth = 50;
};

class TStatusBar : public TWinControl {
 public:
  TControlKind Kind() const override { return TControlKind::ckStatusBar; }
  explicit TStatusBar(TComponent* aOwner);
  int32_t PanelCount() const { return static_cast<int32_t>(FPanels.size()); }
  TStatusPanel* Panels(int32_t aIndex) const { return FPanels.at(static_cast<size_t>(aIndex)).get(); }
  TStatusPanel* AddPanel();
  void ClearPanels();
  bool SimplePanel() const { return FSimplePanel; }
  void SetSimplePanel(bool v) { FSimplePanel = v; Notify(chItems); }
  const std::u16string& SimpleText() const { return FSimpleText; }
  void SetSimpleText(const std::u16string& v) { FSimpleText = v; Notify(chItems); }
  void PanelChanged() { Notify(chItems); }

 private:
  std::vector<std::unique_ptr<TStatusPanel>> FPanels;
  bool FSimplePanel = false;
  std::u16string FSimpleText;
};

class TProgressBar : public TWinControl {
 public:
  TControlKind Kind() const override { return TControlKind::ckProgressBar; }
  explicit TProgressBar(TComponent* aOwner);
  int32_t Min() const { return FMin; }
  int32_t Max() const { return FMax; }
  void SetMin(int32_t v) { SetRange(v, FMax); }
  void SetMax(int32_t v) { SetRange(FMin, v); }
  void SetRange(int32_t aMin, int32_t aMax);
  // Clamped to Min..Max.
  int32_t Position() const { return FPosition; }
  void SetPosition(int32_t v);
  int32_t Step() const { return FStep; }
  void SetStep(int32_t v) { FStep = v; }
  void StepIt() { SetPosition(FPosition + FStep); }
  void StepBy(int32_t d) { SetPosition(FPosition + d); }

 private:
  int32_t FMin = 0, FMax = 100, FPosition = 0, FStep = 10;
};

enum TUDBtnType : uint8_t { btNext, btPrev };

// Up-down arrows attached to an edit (its Associate). Attaching places the
// up-down at the edit's right edge and narrows the edit by the up-down's
// width; detaching gives the width back, so re-attaching is idempotent.
// Position is clamped to Min..Max when set (changing the range does not move
// it) and shown in the edit as a decimal number (with the user locale's
// thousands separator when Thousands). Text typed into the edit sets the
// position when it is a number; a number out of range sets the nearest end of
// the range, and the edit is corrected to show it.
class TUpDown : public TWinControl {
 public:
  TControlKind Kind() const override { return TControlKind::ckUpDown; }
  explicit TUpDown(TComponent* aOwner);
  ~TUpDown() override;
  TWinControl* Associate() const { return FAssociate; }
  void SetAssociate(TWinControl* aEdit);
  int32_t Min() const { return FMin; }
  void SetMin(int32_t v);
  int32_t Max() const { return FMax; }
  void SetMax(int32_t v);
  int32_t Position() const { return FPosition; }
  void SetPosition(int32_t v);
  int32_t Increment() const { return FIncrement; }
  void SetIncrement(int32_t v) { FIncrement = v; }
  bool Wrap() const { return FWrap; }
  void SetWrap(bool v) { FWrap = v; }
  bool Thousands() const { return FThousands; }
  void SetThousands(bool v) { FThousands = v; UpdateAssociate(); }
  bool ArrowKeys() const { return FArrowKeys; }
  void SetArrowKeys(bool v) { FArrowKeys = v; }
  // A press on an arrow (user input): moves by Increment, raises OnClick.
  void ClickButton(TUDBtnType aButton);

  std::function<void(TObject* Sender, TUDBtnType Button)> OnClick;
  std::function<void(TObject* Sender, bool& AllowChange)> OnChanging;

  // The associated edit's text changed (called by the edit).
  void AssociateTextChanged();

 private:
  void UpdateAssociate();
  TWinControl* FAssociate = nullptr;
  int32_t FMin = 0, FMax = 100, FPosition = 0, FIncrement = 1;
  bool FWrap = false, FThousands = true, FArrowKeys = true;
  bool FUpdatingAssociate = false;
  friend class TEdit;
};

// Character format of rich text.
struct TCharFormat {
  TFontStyles Style;
  TColor Color = clWindowText;
  bool operator==(const TCharFormat&) const = default;
};

enum TScrollStyle : uint8_t { ssNone, ssHorizontal, ssVertical, ssBoth };

class TRichEdit;
// The attributes of a rich edit's selection (SelAttributes) or of new text
// (DefAttributes). Setting Style or Color on SelAttributes formats the
// selected characters.
class TTextAttributes {
 public:
  TFontStyles Style() const;
  void SetStyle(TFontStyles aStyle);
  TColor Color() const;
  void SetColor(TColor aColor);
  // Face name and size (DefAttributes: the whole text).
  std::u16string Name() const;
  void SetName(const std::u16string& aName);
  int32_t Size() const;
  void SetSize(int32_t aSize);

 private:
  friend class TRichEdit;
  TTextAttributes(TRichEdit* aEdit, bool aSelection) : FEdit(aEdit), FSelection(aSelection) {}
  TRichEdit* FEdit;
  bool FSelection;
};

// Rich text: the text, one character format per UTF-16 code unit (plain
// after SetText / Clear), and a selection by code-unit offsets into Text.
class TRichEdit : public TWinControl {
 public:
  TControlKind Kind() const override { return TControlKind::ckRichEdit; }
  explicit TRichEdit(TComponent* aOwner);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool v) { FReadOnly = v; Notify(chReadOnly); }
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle v) { FScrollBars = v; Notify(chStyle); }
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool v) { FWordWrap = v; Notify(chStyle); }
  void SetText(const std::u16string& aText) override;
  void Clear() { SetText(u""); }

  int32_t SelStart() const { return FSelStart; }
  int32_t SelLength() const { return FSelLength; }
  void SetSelStart(int32_t v);
  void SetSelLength(int32_t v);
  void SetSel(int32_t aStart, int32_t aLength);
  std::u16string SelText() const;
  TTextAttributes SelAttributes() { return TTextAttributes(this, true); }
  TTextAttributes DefAttributes() { return TTextAttributes(this, false); }

  // Formats, read back by tests and the backend.
  const TCharFormat& CharFormat(int32_t aPos) const { return FFormats.at(static_cast<size_t>(aPos)); }
  const std::vector<TCharFormat>& Formats() const { return FFormats; }
  const TCharFormat& DefaultFormat() const { return FDefault; }
  // Runs of equal format: (start, length, format).
  struct TRun { int32_t Start, Length; TCharFormat Format; };
  std::vector<TRun> Runs() const;

  bool KeyDown(uint16_t& aKey, TShiftState aShift) override;
  bool WantsKey(uint16_t aKey, TShiftState aShift) const override;

  TNotifyEvent OnChange;

 private:
  friend class TTextAttributes;
  void FormatSelection(const TCharFormat* aFormat, bool aStyle, bool aColor);
  bool FReadOnly = false;
  TScrollStyle FScrollBars = ssNone;
  bool FWordWrap = true;
  int32_t FSelStart = 0, FSelLength = 0;
  std::vector<TCharFormat> FFormats;
  TCharFormat FDefault;
};

class TPageControl;

class TTabSheet : public TWinControl {
 public:
  TControlKind Kind() const override { return TControlKind::ckTabSheet; }
  explicit TTabSheet(TComponent* aOwner);
  ~TTabSheet() override;
  TPageControl* PageControl() const { return FPageControl; }
  void SetPageControl(TPageControl* aPageControl);
  bool TabVisible() const { return FTabVisible; }
  void SetTabVisible(bool v);
  int32_t PageIndex() const;

 private:
  friend class TPageControl;
  TPageControl* FPageControl = nullptr;
  bool FTabVisible = true;
};

class TPageControl : public TWinControl {
 public:
  TControlKind Kind() const override { return TControlKind::ckPageControl; }
  explicit TPageControl(TComponent* aOwner);
  ~TPageControl() override;
  int32_t PageCount() const { return static_cast<int32_t>(FPages.size()); }
  TTabSheet* Pages(int32_t aIndex) const { return FPages.at(static_cast<size_t>(aIndex)); }
  TTabSheet* ActivePage() const { return FActivePage; }
  void SetActivePage(TTabSheet* aPage);
  int32_t ActivePageIndex() const;
  void SetActivePageIndex(int32_t aIndex);
  // Height of the tab row (sheets fill the rest).
  int32_t TabHeight() const;
  TNotifyEvent OnChange;

  void InsertPage(TTabSheet* aPage);
  void RemovePage(TTabSheet* aPage);
  void LayoutPages();

 protected:
  void Resized() override;

 private:
  std::vector<TTabSheet*> FPages;
  TTabSheet* FActivePage = nullptr;
};

}  // namespace Forms
