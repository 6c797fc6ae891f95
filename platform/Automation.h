#pragma once
// Late-bound automation of other programs: an object made from a programmatic
// identifier ("Word.Application"), whose methods and properties are called by
// name through its dispatch interface. Windows offers it (COM); the other
// systems do not, and there every creation fails.
//
// All calls are synchronous and belong on the UI thread: the caller waits
// until the server has answered each one.
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace Platform {

// A failure of an automation call or of reaching the server; what() is the
// message (UTF-8): the server's own description of its error where it gave
// one, otherwise the system's text for the failure.
class EAutomationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The program behind a programmatic identifier is not installed here (or not
// registered for automation): the identifier is unknown or names no class.
class EAutomationNotInstalled : public EAutomationError {
 public:
  using EAutomationError::EAutomationError;
};

class TAutomationDispatch;
class TAutomationValue;

// A reference to an automated object; the object is released with the last
// reference. An empty reference stands for no object.
class TAutomationObject {
 public:
  TAutomationObject() = default;
  explicit TAutomationObject(std::shared_ptr<TAutomationDispatch> aDispatch) : FDispatch(std::move(aDispatch)) {}
  explicit operator bool() const { return FDispatch != nullptr; }

  // The rest raise EAutomationError on an empty reference.
  // A property (or a method without side effects) whose value is an object;
  // raises when the value is none.
  // (The forms without arguments are overloads: a default argument would need
  // TAutomationValue complete here.)
  TAutomationObject Get(const std::u16string& aName, const std::vector<TAutomationValue>& aArgs) const;
  TAutomationObject Get(const std::u16string& aName) const;
  // A property's value, of whatever type.
  TAutomationValue Value(const std::u16string& aName, const std::vector<TAutomationValue>& aArgs) const;
  TAutomationValue Value(const std::u16string& aName) const;
  // Assigns a property.
  void Set(const std::u16string& aName, const TAutomationValue& aValue) const;
  // Calls a method; its result, if any, is dropped.
  void Call(const std::u16string& aName, const std::vector<TAutomationValue>& aArgs) const;
  void Call(const std::u16string& aName) const;

 private:
  std::shared_ptr<TAutomationDispatch> FDispatch;
};

// A value passed to or returned by a call: none, a 32-bit integer, an
// automation Boolean, a string or an object.
class TAutomationValue : public std::variant<std::monostate, int32_t, bool, std::u16string, TAutomationObject> {
 public:
  using variant::variant;
  TAutomationValue(const char16_t* aText) : variant(std::u16string(aText)) {}
};

enum class TAutomationCall : uint8_t { acMethod, acGet, acSet };

// What a reference calls: the system's dispatch interface, or a test's stand-in.
class TAutomationDispatch {
 public:
  virtual ~TAutomationDispatch() = default;
  // For acSet, aArgs holds the value only. Raises EAutomationError.
  virtual TAutomationValue Invoke(const std::u16string& aName, TAutomationCall aCall,
                                  const std::vector<TAutomationValue>& aArgs) = 0;
};

// Whether this system offers automation at all (Windows only).
bool AutomationAvailable();

// Creates the object registered as aProgId and starts its server. Raises
// EAutomationNotInstalled when no program is registered under aProgId, and
// EAutomationError when it cannot be created otherwise (or this system has no
// automation); an object that offers no dispatch interface gives an empty
// reference.
TAutomationObject CreateAutomationObject(const std::u16string& aProgId);

// Tests replace the creation (nullptr restores the system's).
using TAutomationCreator = std::function<TAutomationObject(const std::u16string& aProgId)>;
void SetAutomationCreator(TAutomationCreator aCreator);

// Brings the top-level window with the handle an automated program reported
// (its HWnd property) to the foreground. Nothing on other systems.
void BringWindowToForeground(int32_t aWindowHandle);

}  // namespace Platform
