// The system-independent part of automation: calls by name on a reference,
// and the replaceable creation.
#include "platform/Automation.h"

#include <mutex>

#include "platform/CodePage.h"

namespace Platform {

// The system's creation (Automation_posix.cpp, Automation_win32.cpp).
TAutomationObject CreateSystemAutomationObject(const std::u16string& aProgId);

namespace {

// Guards GCreator, and is held only while the function is copied or replaced, not while it runs.
std::mutex GCreatorLock;
// Empty means the system's own creation is used.
TAutomationCreator GCreator;

// Each call by name passes through here, so an empty reference raises EAutomationError instead of
// dereferencing null.
TAutomationDispatch& Target(const std::shared_ptr<TAutomationDispatch>& aDispatch) {
  if (!aDispatch) throw EAutomationError("The automation call has no object to go to.");
  return *aDispatch;
}

}  // namespace

TAutomationObject TAutomationObject::Get(const std::u16string& aName) const { return Get(aName, {}); }
TAutomationValue TAutomationObject::Value(const std::u16string& aName) const { return Value(aName, {}); }
void TAutomationObject::Call(const std::u16string& aName) const { Call(aName, {}); }

// Fetches through Value and accepts only a non-empty object: a number, a string, none or an empty
// reference all raise, so the caller can chain calls without testing the result.
TAutomationObject TAutomationObject::Get(const std::u16string& aName, const std::vector<TAutomationValue>& aArgs) const {
  TAutomationValue value = Value(aName, aArgs);
  if (auto* object = std::get_if<TAutomationObject>(&value); object && *object) return *object;
  throw EAutomationError("The property " + ToUtf8(aName) + " gave no object.");
}

TAutomationValue TAutomationObject::Value(const std::u16string& aName, const std::vector<TAutomationValue>& aArgs) const {
  return Target(FDispatch).Invoke(aName, TAutomationCall::acGet, aArgs);
}

// The value travels as a one-element argument list, the form TAutomationDispatch::Invoke expects
// for acSet.
void TAutomationObject::Set(const std::u16string& aName, const TAutomationValue& aValue) const {
  Target(FDispatch).Invoke(aName, TAutomationCall::acSet, {aValue});
}

void TAutomationObject::Call(const std::u16string& aName, const std::vector<TAutomationValue>& aArgs) const {
  Target(FDispatch).Invoke(aName, TAutomationCall::acMethod, aArgs);
}

// The creator is copied under the lock and run after its release. It may therefore call
// SetAutomationCreator or create another object without deadlocking, and replacing it meanwhile
// does not destroy the copy in use.
TAutomationObject CreateAutomationObject(const std::u16string& aProgId) {
  TAutomationCreator creator;
  {
    std::lock_guard guard(GCreatorLock);
    creator = GCreator;
  }
  return creator ? creator(aProgId) : CreateSystemAutomationObject(aProgId);
}

void SetAutomationCreator(TAutomationCreator aCreator) {
  std::lock_guard guard(GCreatorLock);
  GCreator = std::move(aCreator);
}

}  // namespace Platform
