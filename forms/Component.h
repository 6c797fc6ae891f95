#pragma once
// Components: named objects with an owner.
//
// Ownership: a component made with Make<T>() is owned by the component it was
// made on and destroyed with it (in reverse order of making, so controls die
// before the panels that hold them). A component constructed directly with an
// owner (`TMyDialog dlg(owner)`, `std::make_unique<TMyDialog>(owner)`) is only
// registered with that owner (Owner(), Components(), FindComponent see it) and
// is destroyed by whoever created it; if the owner goes first, its Owner()
// becomes nullptr.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "forms/Types.h"

namespace Forms {

class TWinControl;
class TControl;

class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* aOwner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return FOwner; }
  const std::u16string& Name() const { return FName; }
  void SetName(const std::u16string& aName) { FName = aName; }
  intptr_t Tag() const { return FTag; }
  void SetTag(intptr_t aTag) { FTag = aTag; }

  int32_t ComponentCount() const { return static_cast<int32_t>(FComponents.size()); }
  TComponent* Components(int32_t aIndex) const { return FComponents.at(static_cast<size_t>(aIndex)); }
  // The registered component with this name (exact), or nullptr.
  TComponent* FindComponent(std::u16string_view aName) const;

  // True while the destructor runs: no events are raised from then on.
  bool Destroying() const { return FDestroying; }

  // A new component owned by this one, e.g. `Make<TActionList>()`.
  template <class T>
  T* Make() {
    T* p = new T(this);
    p->FOwnedByOwner = true;
    return p;
  }
  // A new control owned by this one and placed on aParent, e.g.
  // `Make<TButton>(RightPanel)`.
  template <class T>
  T* Make(TWinControl* aParent) {
    T* p = new T(this);
    p->FOwnedByOwner = true;
    AttachToParent(p, aParent);
    return p;
  }

 protected:
  // Destroys the owned components now, last made first. Windowed controls call
  // this at the start of their destructor, while they are still whole.
  void DestroyComponents();
  void MarkDestroying() { FDestroying = true; }

 private:
  static void AttachToParent(TControl* aControl, TWinControl* aParent);
  TComponent* FOwner = nullptr;
  std::vector<TComponent*> FComponents;
  std::u16string FName;
  intptr_t FTag = 0;
  bool FOwnedByOwner = false;
  bool FDestroying = false;
};

}  // namespace Forms
