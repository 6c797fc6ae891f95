#pragma once
// What every window-system backend shares (forms/qt, forms/win32): the base
// of a control's peer with the order its state is first applied in, the walk
// that gives a form's controls their peers, and the gate every call from the
// window system into the forms layer goes through. A backend adds only what
// is its own: its widgets, one factory switch over TControlKind, its event
// loop and its ways of drawing and measuring.
#include <exception>
#include <memory>

#include "forms/Application.h"
#include "forms/Controls.h"
#include "forms/Peers.h"

namespace Forms {

// The base of every backend peer: one widget for one control. State flows
// from the control to the widget in Apply; input flows back inside a TSync
// scope, so that the Changed calls it causes are not echoed to the widget.
class TControlPeer : public IControlPeer {
 public:
  explicit TControlPeer(TControl& aControl) : Control(aControl) {}
  // Applies aWhat unless the peer is pushing input into its control or its
  // widget is gone.
  void Changed(TChange aWhat) final;

  // Applies one kind of change to the widget.
  virtual void Apply(TChange aWhat) = 0;
  // Everything, once after creation: every kind of state (the font first,
  // since sizes depend on it), the visibility last, so that a widget shows
  // only when complete.
  virtual void ApplyAll();
  // Links to other peers once the whole form has widgets (label buddies).
  virtual void Link() {}
  // Whether the widget exists (the window system may destroy it first).
  virtual bool HasWidget() const = 0;

  TControl& Control;
  int FSync = 0;
  struct TSync {
    explicit TSync(TControlPeer& p) : P(p) { ++P.FSync; }
    ~TSync() { --P.FSync; }
    TControlPeer& P;
  };
};

// A backend: IBackend with the peer creation done here. The backend makes
// one peer (MakePeer); the walk makes them for a whole tree, children after
// their parent, applies each new peer's state once its children have theirs,
// and links the new peers when the tree is complete.
class TBackend : public IBackend {
 public:
  void CreatePeers(TCustomForm& aForm) final;
  void CreatePeer(TControl& aControl) final;

 protected:
  // The peer of aControl, its widget under aParent's (nullptr: a top-level window).
  virtual std::unique_ptr<TControlPeer> MakePeer(TControl& aControl, TControlPeer* aParent) = 0;
  // Some children of aParent got their peers (after their ApplyAll calls).
  virtual void ChildrenMade(TWinControl& aParent) { (void)aParent; }

 private:
  void Create(TControl& aControl, TControlPeer* aParent, std::vector<TControlPeer*>& aMade);
};

TControlPeer* ControlPeerOf(const TControl& aControl);

// The gate of every call that the window system makes into the forms layer
// (event handlers of widgets, window procedures, signal connections, model
// callbacks): an error it raises is shown by the forms layer's error report
// (Application.h), and nothing ever crosses the window system, whose event
// loops cannot carry exceptions. The variant with a result returns aFailed
// when the call raised.
template <class F>
void FromLoop(const TObject* aSender, F&& aCall) noexcept {
  Forms::Application->DispatchFromLoop(aSender, aCall);
}
template <class R, class F>
R FromLoop(const TObject* aSender, R aFailed, F&& aCall) noexcept {
  R result = aFailed;
  Forms::Application->DispatchFromLoop(aSender, [&] { result = aCall(); });
  return result;
}

// The gate for the callbacks of painting (row drawing, custom draw, a model's
// data requests): no modal loop may run inside a paint, so an error is shown
// by the backend's ReportLater once the event loop is back.
void ReportPaintingError(const std::exception_ptr& aError, const TObject* aSender) noexcept;
template <class R, class F>
R FromPainting(const TObject* aSender, R aFailed, F&& aCall) noexcept {
  try {
    TApplication::TLoopScope scope(true);
    return aCall();
  } catch (...) {
    ReportPaintingError(std::current_exception(), aSender);
  }
  return aFailed;
}
template <class F>
void FromPainting(const TObject* aSender, F&& aCall) noexcept {
  FromPainting(aSender, true, [&] { aCall(); return true; });
}

}  // namespace Forms
