// TControl and TWinControl: parent links, geometry, fonts, focus and layout.
#include "forms/Controls.h"

#include <algorithm>

#include "forms/Actions.h"
#include "forms/Application.h"
#include "forms/Form.h"
#include "forms/Menus.h"

namespace Forms {

namespace {
// Last serial handed out. It is incremented before use, so the first control gets 1.
uint64_t NextSerial = 0;
}

// ---- TControl ------------------------------------------------------------------------------------

TControl::TControl(TComponent* aOwner) : TComponent(aOwner), FSerial(++NextSerial) {
  // Perform sends messages through this function object; by default it forwards to the virtual
  // WndProc.
  FWindowProc = [this](TMessage& m) { WndProc(m); };
  FFont.OnChange = [this] { FontChanged(); };
}

// Marking first makes Quiet() true, so no event reaches a half-destroyed control. The action
// forgets this client and the widget goes before the parent is told, because RemoveControl may lay
// out the remaining siblings.
TControl::~TControl() {
  MarkDestroying();
  if (FAction) {
    FAction->RemoveClient(this);
    FAction = nullptr;
  }
  FPeer.reset();
  if (FParent) FParent->RemoveControl(this);
  FParent = nullptr;
}

namespace {
// A control that moves to another parent gets new widgets there.
void DropPeers(TControl& aControl) {
  // Children lose their widgets before the control that contains them, down the whole subtree.
  if (auto* w = dynamic_cast<TWinControl*>(&aControl))
    for (int32_t i = 0; i < w->ControlCount(); ++i) DropPeers(*w->Controls(i));
  aControl.SetPeer(nullptr);
}
}  // namespace

// Moves the control between parents: leave the old list, join the new one, then take over the new
// parent's font, anchor base, widget and layout. Passing nullptr just detaches it. FParent changes
// only after RemoveControl has returned, and the anchor base is recorded once the new parent is
// known, since it includes that parent's client size.
void TControl::SetParent(TWinControl* aParent) {
  if (aParent == FParent) return;
  if (FPeer) DropPeers(*this);
  if (FParent) FParent->RemoveControl(this);
  FParent = aParent;
  if (!FParent) return;
  FParent->InsertControl(this);
  if (FParentFont) ParentFontChanged(FParent->Font());
  RecordAnchorBase();
  // A widget is made only if the parent already has one.
  if (IBackend* b = Application->Backend())
    if (FParent->HasPeer() && !HasPeer()) b->CreatePeer(*this);
  if (FAlign != alNone) FParent->Realign();
}

TCustomForm* TControl::ParentForm() const {
  const TControl* c = this;
  while (c->FParent) c = c->FParent;
  return dynamic_cast<TCustomForm*>(const_cast<TControl*>(c));
}

void TControl::SetPeer(std::unique_ptr<IControlPeer> aPeer) { FPeer = std::move(aPeer); }

void TControl::SetBounds(int32_t aLeft, int32_t aTop, int32_t aWidth, int32_t aHeight) {
  // A maximum of 0 or less means no limit. The minimum is applied last and wins a conflict: width
  // 100 with maximum 50 and minimum 80 becomes 50, then 80. Negative sizes end as 0.
  if (FConstraints.MaxWidth > 0) aWidth = std::min(aWidth, FConstraints.MaxWidth);
  if (FConstraints.MaxHeight > 0) aHeight = std::min(aHeight, FConstraints.MaxHeight);
  aWidth = std::max(aWidth, FConstraints.MinWidth);
  aHeight = std::max(aHeight, FConstraints.MinHeight);
  aWidth = std::max(aWidth, 0);
  aHeight = std::max(aHeight, 0);
  bool moved = aLeft != FLeft || aTop != FTop;
  bool sized = aWidth != FWidth || aHeight != FHeight;
  FLeft = aLeft;
  FTop = aTop;
  FWidth = aWidth;
  FHeight = aHeight;
  // Bounds set by code become the new reference for anchoring, even when nothing changed. Bounds
  // set by the layout must not, or each Realign would shift its own starting point.
  if (!FInLayout) RecordAnchorBase();
  if (!moved && !sized) return;
  Notify(chBounds);
  if (sized) Resized();
  // An aligned control placed by code makes the parent lay out again; the layout's own calls skip
  // this.
  if (FParent && FAlign != alNone && !FInLayout) FParent->Realign();
}

void TControl::SetBoundsByLayout(const TRect& aRect) {
  bool was = FInLayout;
  // The former value is put back afterwards, so nested calls don't end the outer one's layout
  // state early.
  FInLayout = true;
  SetBounds(aRect.Left, aRect.Top, aRect.Width(), aRect.Height());
  FInLayout = was;
}

void TControl::RecordAnchorBase() {
  if (!FParent) return;
  // Own bounds together with the parent's client size at that time; Realign works from the
  // difference to the current client size.
  FAnchorBase = {FLeft, FTop, FWidth, FHeight, FParent->ClientWidth(), FParent->ClientHeight(), true};
}

void TControl::Resized() {
  if (OnResize && !Quiet()) OnResize(this);
}

// True when this control or any ancestor is being destroyed; events and layout are then
// suppressed.
bool TControl::Quiet() const {
  if (Destroying()) return true;
  const TControl* c = this;
  while (c->FParent) {
    c = c->FParent;
    if (c->Destroying()) return true;
  }
  return false;
}

TPoint TControl::ClientToScreen(TPoint p) const {
  // Adds the offsets of the control and all its ancestors, the topmost included. With a button at
  // (10, 20) on a form at (100, 50), client point (1, 1) becomes (111, 71).
  for (const TControl* c = this; c; c = c->FParent) {
    p.X += c->FLeft;
    p.Y += c->FTop;
  }
  return p;
}

TPoint TControl::ScreenToClient(TPoint p) const {
  TPoint origin = ClientToScreen({0, 0});
  return {p.X - origin.X, p.Y - origin.Y};
}

TPoint TControl::ClientToClient(TPoint p, const TControl& aOther) const {
  return aOther.ScreenToClient(ClientToScreen(p));
}

void TControl::SetAlign(TAlign aAlign) {
  if (aAlign == FAlign) return;
  FAlign = aAlign;
  if (FParent) FParent->Realign();
}

void TControl::SetAnchors(TAnchors aAnchors) {
  FAnchors = aAnchors;
  // The new anchors count from the present position, not from the one recorded for the old set.
  RecordAnchorBase();
}

void TControl::SetConstraints(const TSizeConstraints& aConstraints) {
  FConstraints = aConstraints;
  bool was = FInLayout;
  // The anchor base keeps the geometry from before the clamping, and later layouts start from
  // that.
  FInLayout = true;  // clamping is not a placement by code
  SetBounds(FLeft, FTop, FWidth, FHeight);
  FInLayout = was;
  Notify(chStyle);
}

void TControl::SetVisible(bool aVisible) {
  if (aVisible == FVisible) return;
  FVisible = aVisible;
  if (!aVisible)
    if (TCustomForm* f = ParentForm(); f && f != this) f->ControlRemoved(this);
  Notify(chVisible);
  if (FParent && FAlign != alNone) FParent->Realign();
}

bool TControl::Showing() const {
  for (const TControl* c = this; c; c = c->FParent)
    if (!c->FVisible) return false;
  return true;
}

void TControl::SetEnabled(bool aEnabled) {
  if (aEnabled == FEnabled) return;
  FEnabled = aEnabled;
  if (!aEnabled)
    if (TCustomForm* f = ParentForm(); f && f != this) f->ControlRemoved(this);
  Notify(chEnabled);
}

bool TControl::EffectiveEnabled() const {
  for (const TControl* c = this; c; c = c->FParent)
    if (!c->FEnabled) return false;
  return true;
}

void TControl::SetText(const std::u16string& aText) {
  if (aText == FText) return;
  FText = aText;
  AdjustAutoSize();
  Notify(chText);
}

void TControl::SetParentFont(bool aValue) {
  FParentFont = aValue;
  if (aValue && FParent) ParentFontChanged(FParent->Font());
}

void TControl::ParentFontChanged(const TFont& aParentFont) {
  if (!FParentFont) return;
  // Tells FontChanged that the change comes from the parent; otherwise it would clear FParentFont
  // and end the inheritance.
  FSettingParentFont = true;
  FFont.Assign(aParentFont);
  FSettingParentFont = false;
}

void TControl::FontChanged() {
  // A font changed directly on the control stops following the parent.
  if (!FSettingParentFont) FParentFont = false;
  AdjustAutoSize();
  Notify(chFont);
}

void TControl::SetColor(TColor aColor) {
  if (aColor == FColor) return;
  FColor = aColor;
  Notify(chColor);
}

void TControl::SetHint(const std::u16string& aHint) {
  if (aHint == FHint) return;
  FHint = aHint;
  Notify(chHint);
}

void TControl::Invalidate() { Notify(chRepaint); }

void TControl::BringToFront() {
  if (!FParent) return;
  // The end of FControls is the front and its beginning the back. The same order settles ties
  // between aligned siblings in Realign.
  auto& v = FParent->FControls;
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
  v.push_back(this);
  Notify(chZOrder);
}

void TControl::SendToBack() {
  if (!FParent) return;
  auto& v = FParent->FControls;
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
  v.insert(v.begin(), this);
  Notify(chZOrder);
}

void TControl::SetAction(TAction* aAction) {
  if (aAction == FAction) return;
  // The old action drops this client before the new one is linked. Clearing the action leaves the
  // caption, hint and states it had set.
  if (FAction) FAction->RemoveClient(this);
  FAction = aAction;
  if (FAction) {
    FAction->AddClient(this);
    ActionChanged();
  }
}

void TControl::ActionChanged() {
  if (!FAction) return;
  SetCaption(FAction->Caption());
  SetEnabled(FAction->Enabled());
  SetVisible(FAction->Visible());
  SetHint(FAction->Hint());
}

intptr_t TControl::Perform(uint32_t aMsg, intptr_t aWParam, intptr_t aLParam) {
  // Result starts at 0, which is returned if no handler sets it.
  TMessage m{aMsg, aWParam, aLParam, 0};
  if (FWindowProc) FWindowProc(m);
  else WndProc(m);
  return m.Result;
}

void TControl::WndProc(TMessage&) {}

// Input entry points run under the error report (Application.h).
void TControl::Click() {
  if (Quiet()) return;
  Application->Dispatch(this, [this] {
    // An attached action takes precedence: OnClick is then not called from here.
    if (FAction) FAction->Execute();
    else if (OnClick) OnClick(this);
  });
}

void TControl::DblClick() {
  if (OnDblClick && !Quiet()) Application->Dispatch(this, [this] { OnDblClick(this); });
}

void TControl::MouseMove(TShiftState aShift, int32_t aX, int32_t aY) {
  if (OnMouseMove && !Quiet()) Application->Dispatch(this, [&] { OnMouseMove(this, aShift, aX, aY); });
}

void TControl::MouseDown(TMouseButton aButton, TShiftState aShift, int32_t aX, int32_t aY) {
  if (OnMouseDown && !Quiet()) Application->Dispatch(this, [&] { OnMouseDown(this, aButton, aShift, aX, aY); });
}

void TControl::MouseUp(TMouseButton aButton, TShiftState aShift, int32_t aX, int32_t aY) {
  if (OnMouseUp && !Quiet()) Application->Dispatch(this, [&] { OnMouseUp(this, aButton, aShift, aX, aY); });
}

bool TControl::ContextPopup(TPoint aClientPoint) {
  // Returns false only if no menu is attached. A failure inside Dispatch still returns true.
  TPopupMenu* menu = FPopupMenu;
  if (!menu) return false;
  Application->Dispatch(this, [&] {
    menu->SetPopupComponent(this);
    TPoint s = ClientToScreen(aClientPoint);
    menu->Popup(s.X, s.Y);
  });
  return true;
}

// ---- TWinControl ---------------------------------------------------------------------------------

TWinControl::TWinControl(TComponent* aOwner) : TControl(aOwner) {}

TWinControl::~TWinControl() {
  MarkDestroying();
  // Owned components go while FControls is still usable, because each control's destructor calls
  // RemoveControl on its parent. Controls owned elsewhere survive and only lose their parent link
  // below.
  DestroyComponents();
  for (TControl* c : FControls) c->FParent = nullptr;
  FControls.clear();
}

void TWinControl::InsertControl(TControl* aControl) {
  FControls.push_back(aControl);
  if (auto* w = dynamic_cast<TWinControl*>(aControl)) {
    // A new windowed control goes last in tab order: with two windowed siblings it gets 2. Other
    // controls aren't counted.
    int32_t n = 0;
    for (TControl* c : FControls)
      if (c != aControl && dynamic_cast<TWinControl*>(c)) ++n;
    w->FTabOrderValue = n;
  }
}

void TWinControl::RemoveControl(TControl* aControl) {
  auto it = std::find(FControls.begin(), FControls.end(), aControl);
  if (it == FControls.end()) return;
  // Erased first, so the Realign below no longer places it. An unknown control is ignored.
  FControls.erase(it);
  if (TCustomForm* f = ParentForm()) f->ControlRemoved(aControl);
  if (aControl->Align() != alNone && !Destroying()) Realign();
}

bool TWinControl::ContainsControl(const TControl* aControl) const {
  // A control contains itself; nullptr gives false.
  for (const TControl* c = aControl; c; c = c->Parent())
    if (c == this) return true;
  return false;
}

void TWinControl::SetTabStop(bool aValue) {
  if (aValue == FTabStop) return;
  FTabStop = aValue;
  Notify(chTabStop);
}

int32_t TWinControl::TabOrder() const { return FTabOrderValue; }

void TWinControl::SetTabOrder(int32_t aOrder) {
  FTabOrderValue = aOrder;
  Notify(chTabStop);
}

bool TWinControl::CanFocus() const {
  // A form itself can't take focus, nor can a control outside a form. Every control up to the form
  // must be enabled and visible, except that the form's own visibility is ignored, so focus can be
  // chosen before it is shown.
  if (dynamic_cast<const TCustomForm*>(this)) return false;
  if (!ParentForm()) return false;
  for (const TControl* c = this; c; c = c->Parent()) {
    if (!c->Enabled()) return false;
    if (!c->Visible() && !dynamic_cast<const TCustomForm*>(c)) return false;
  }
  return true;
}

bool TWinControl::Focused() const {
  TCustomForm* f = ParentForm();
  return f && f != this && f->ActiveControl() == this && f->Active();
}

void TWinControl::SetFocus() {
  TCustomForm* f = ParentForm();
  if (!f || f == this || !CanFocus()) return;
  f->SetActiveControl(this);
}

void TWinControl::FontChanged() {
  TControl::FontChanged();
  // Iterates over a copy, so a change to FControls during the loop does no harm. Windowed children
  // pass the font on in turn; a child with its own font ends the descent there.
  for (TControl* c : std::vector<TControl*>(FControls)) c->ParentFontChanged(FFont);
}

void TWinControl::Resized() {
  // Children are placed first, so an OnResize handler sees the new layout.
  Realign();
  TControl::Resized();
}

// Aligned children take strips from the client area in the order top, bottom, left, right, and
// alClient gets the rest. In 200 x 100, a top child 20 high leaves 80, a left child 50 wide gets
// (0, 20, 50, 80) and the client child (50, 20, 150, 80). FAligning stops calls made while
// children are being placed from starting a second pass.
void TWinControl::Realign() {
  if (FAlignDisabled > 0 || FAligning || Quiet()) return;
  FAligning = true;
  TRect r = ClientRect();
  std::vector<TControl*> kids(FControls);
  auto byAlign = [&](TAlign a) {
    std::vector<TControl*> v;
    for (TControl* c : kids)
      if (c->Align() == a && c->Visible()) v.push_back(c);
    return v;
  };
  auto tops = byAlign(alTop);
  // Current positions decide the stacking order, and equal ones keep their order in FControls.
  std::stable_sort(tops.begin(), tops.end(), [](TControl* a, TControl* b) { return a->Top() < b->Top(); });
  for (TControl* c : tops) {
    c->SetBoundsByLayout(Bounds(r.Left, r.Top, r.Width(), c->Height()));
    // Height is read again after placing, since constraints may have changed it.
    r.Top += c->Height();
  }
  auto bottoms = byAlign(alBottom);
  std::stable_sort(bottoms.begin(), bottoms.end(), [](TControl* a, TControl* b) {
    // The child with the lowest bottom edge comes first and gets the outermost strip.
    return a->Top() + a->Height() > b->Top() + b->Height();
  });
  for (TControl* c : bottoms) {
    c->SetBoundsByLayout(Bounds(r.Left, r.Bottom - c->Height(), r.Width(), c->Height()));
    r.Bottom -= c->Height();
  }
  auto lefts = byAlign(alLeft);
  std::stable_sort(lefts.begin(), lefts.end(), [](TControl* a, TControl* b) { return a->Left() < b->Left(); });
  for (TControl* c : lefts) {
    // Tops and bottoms may have used up more than the whole height, hence the floor of 0.
    c->SetBoundsByLayout(Bounds(r.Left, r.Top, c->Width(), std::max(0, r.Height())));
    r.Left += c->Width();
  }
  auto rights = byAlign(alRight);
  std::stable_sort(rights.begin(), rights.end(), [](TControl* a, TControl* b) {
    return a->Left() + a->Width() > b->Left() + b->Width();
  });
  for (TControl* c : rights) {
    c->SetBoundsByLayout(Bounds(r.Right - c->Width(), r.Top, c->Width(), std::max(0, r.Height())));
    r.Right -= c->Width();
  }
  // Several alClient children all get the same rectangle.
  for (TControl* c : byAlign(alClient))
    c->SetBoundsByLayout(Bounds(r.Left, r.Top, std::max(0, r.Width()), std::max(0, r.Height())));

  // Unaligned children are anchored to the whole client area, not to what the strips left over.
  int32_t pw = ClientWidth(), ph = ClientHeight();
  for (TControl* c : kids) {
    if (c->Align() != alNone) continue;
    const TAnchorBase& b = c->AnchorBase();
    if (!b.Valid) continue;
    TAnchors a = c->Anchors();
    // Computed from the recorded base rather than the current bounds, so halved differences don't
    // add up over many resizes. If the parent grew from 200 to 260, dw is 60: both side anchors
    // widen the child by 60, right alone moves it by 60, neither moves it by 30, and left alone
    // changes nothing.
    int32_t dw = pw - b.PW, dh = ph - b.PH;
    int32_t l = b.L, w = b.W, t = b.T, h = b.H;
    if (a.Contains(akLeft) && a.Contains(akRight)) w += dw;
    else if (a.Contains(akRight)) l += dw;
    else if (!a.Contains(akLeft)) l += dw / 2;
    if (a.Contains(akTop) && a.Contains(akBottom)) h += dh;
    else if (a.Contains(akBottom)) t += dh;
    else if (!a.Contains(akTop)) t += dh / 2;
    c->SetBoundsByLayout(Bounds(l, t, w, h));
  }
  FAligning = false;
}

// A key whose handler failed counts as used.
bool TWinControl::KeyDown(uint16_t& aKey, TShiftState aShift) {
  if (OnKeyDown && !Quiet()) {
    if (!Application->Dispatch(this, [&] { OnKeyDown(this, aKey, aShift); })) return true;
    // A key that is 0 after the handler ran counts as used. Without a handler, or when quiet, the
    // key stays unused.
    if (aKey == 0) return true;
  }
  return false;
}

bool TWinControl::KeyPress(char16_t aChar) {
  if (OnKeyPress && !Quiet()) {
    if (!Application->Dispatch(this, [&] { OnKeyPress(this, aChar); })) return true;
    if (aChar == 0) return true;
  }
  return false;
}

void TWinControl::DoEnter() {
  if (OnEnter && !Quiet()) Application->Dispatch(this, [this] { OnEnter(this); });
}

void TWinControl::DoExit() {
  if (OnExit && !Quiet()) Application->Dispatch(this, [this] { OnExit(this); });
}

}  // namespace Forms
