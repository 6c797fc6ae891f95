/*
 * Gives a tree of controls their peers and passes later state changes on to the widgets. Both
 * creation entry points run the same recursive walk, which collects the peers it makes; linking
 * waits until that walk returns, so a peer can find others made after it.
 */
#include "forms/Backend.h"

#include <algorithm>
#include <vector>

#include "forms/Form.h"

namespace Forms {

void TControlPeer::Changed(TChange aWhat) {
  if (FSync > 0 || !HasWidget()) return;
  Apply(aWhat);
}

void TControlPeer::ApplyAll() {
  for (TChange c : {chFont, chBounds, chEnabled, chHint, chText, chStyle, chColor, chReadOnly, chAlignment,
                    chChecked, chItems, chItemCount, chColumns, chSelection, chItemIndex, chTopItem, chRange,
                    chPosition, chFormat, chActivePage, chMenu, chTabStop})
    Apply(c);
  Apply(chVisible);
}

TControlPeer* ControlPeerOf(const TControl& aControl) { return dynamic_cast<TControlPeer*>(aControl.Peer()); }

void TBackend::CreatePeers(TCustomForm& aForm) {
  std::vector<TControlPeer*> made;
  Create(aForm, nullptr, made);
  for (TControlPeer* p : made) p->Link();
}

void TBackend::CreatePeer(TControl& aControl) {
  TWinControl* parent = aControl.Parent();
  TControlPeer* pp = parent ? ControlPeerOf(*parent) : nullptr;
  // Without a parent peer nothing is made; a later walk from the parent's form reaches this
  // control.
  if (!pp) return;
  std::vector<TControlPeer*> made;
  Create(aControl, pp, made);
  for (TControlPeer* p : made) p->Link();
}

void TBackend::Create(TControl& aControl, TControlPeer* aParent, std::vector<TControlPeer*>& aMade) {
  TControlPeer* peer = ControlPeerOf(aControl);
  // An existing peer is kept and not applied again, so repeating the walk only fills gaps.
  if (!peer) {
    std::unique_ptr<TControlPeer> p = MakePeer(aControl, aParent);
    peer = p.get();
    aControl.SetPeer(std::move(p));
    aMade.push_back(peer);
  }
  if (auto* w = dynamic_cast<TWinControl*>(&aControl); w && w->ControlCount() > 0) {
    const size_t before = aMade.size();
    for (int32_t i = 0; i < w->ControlCount(); ++i) Create(*w->Controls(i), peer, aMade);
    // Deeper descendants count too: one new button in an old group on an old panel grows the list
    // from 0 to 1, so both containers are notified.
    if (aMade.size() > before) ChildrenMade(*w);
  }
  if (std::find(aMade.begin(), aMade.end(), peer) != aMade.end()) peer->ApplyAll();
}

void ReportPaintingError(const std::exception_ptr& aError, const TObject* aSender) noexcept {
  try {
    if (IBackend* backend = Application->Backend()) backend->ReportLater(aError, aSender);
  } catch (...) {
  }
}

}  // namespace Forms
