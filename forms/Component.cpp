/*
 * Keeps the links between owners and their components. The constructor registers a component with
 * its owner and the destructor takes it out again, so FComponents holds live objects only; owned
 * ones are deleted, the others merely unlinked.
 */
#include "forms/Component.h"

#include <algorithm>

#include "forms/Controls.h"

namespace Forms {

TComponent::TComponent(TComponent* aOwner) : FOwner(aOwner) {
  if (FOwner) FOwner->FComponents.push_back(this);
}

TComponent::~TComponent() {
  FDestroying = true;
  DestroyComponents();
  // What is left here belongs to someone else and outlives this object.
  for (TComponent* c : FComponents) c->FOwner = nullptr;
  FComponents.clear();
  if (FOwner) {
    auto& list = FOwner->FComponents;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    FOwner = nullptr;
  }
}

void TComponent::DestroyComponents() {
  // Last made first; each destructor unregisters itself from FComponents.
  for (;;) {
    // Searched afresh on each pass, since the delete changes FComponents and would invalidate an
    // iterator.
    TComponent* victim = nullptr;
    for (auto it = FComponents.rbegin(); it != FComponents.rend(); ++it)
      if ((*it)->FOwnedByOwner) {
        victim = *it;
        break;
      }
    if (!victim) break;
    delete victim;
  }
}

TComponent* TComponent::FindComponent(std::u16string_view aName) const {
  for (TComponent* c : FComponents)
    if (c->FName == aName) return c;
  return nullptr;
}

void TComponent::AttachToParent(TControl* aControl, TWinControl* aParent) {
  if (aParent) aControl->SetParent(aParent);
}

}  // namespace Forms
