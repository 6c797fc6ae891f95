// Automation through COM: CLSIDFromProgID and CoCreateInstance make the
// object, its IDispatch finds members by name (GetIDsOfNames) and calls them
// (Invoke). COM is entered on the calling thread (a single-threaded
// apartment, or whatever the host entered before) for as long as any object
// made here is alive.
#include "platform/Automation.h"

#include <cstdio>

#include "platform/Win32.h"

#include <oleauto.h>

namespace Platform {

// Turns calls by name into COM calls and the answers back into portable values. Creation enters
// COM, resolves the identifier, starts the server and wraps its dispatch interface. Each call
// through that wrapper looks up the member, packs the arguments, invokes, and unpacks the result.
// An object found in a result is wrapped in the same way and shares the apartment of the object
// that returned it, so COM stays entered until the last of them is released. Failed lookups,
// invocations and creations leave as exceptions carrying readable text.
TAutomationObject CreateSystemAutomationObject(const std::u16string& aProgId);

namespace {

// The system's text for a failure code, with the code when it has none.
std::string FailureText(HRESULT aResult) {
  wchar_t* buffer = nullptr;
  // With ALLOCATE_BUFFER the system allocates the text and stores its address in buffer, hence the
  // cast of a pointer to a pointer and the LocalFree below. IGNORE_INSERTS leaves placeholders
  // such as %1 as they are, since no arguments are supplied for them.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      static_cast<DWORD>(aResult), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = length && buffer ? std::wstring(buffer, length) : std::wstring();
  if (buffer) LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) text.pop_back();
  if (!text.empty()) return Win32::Utf8(text);
  char code[32];
  // For example, 0x80020009 without a system text gives "error 0x80020009".
  std::snprintf(code, sizeof code, "error 0x%08lX", static_cast<unsigned long>(aResult));
  return code;
}

// COM on this thread, left again when the last object made under it is gone.
class TApartment {
 public:
  // S_FALSE, COM already entered on this thread, counts as success too and needs its own
  // CoUninitialize. Entering and leaving are counted per thread, so the last holder must let go on
  // the thread that created it.
  TApartment() {
    // RPC_E_CHANGED_MODE: the host entered a multi-threaded apartment, which
    // serves as well and is not ours to leave.
    FEntered = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  }
  ~TApartment() {
    if (FEntered) CoUninitialize();
  }
  TApartment(const TApartment&) = delete;
  TApartment& operator=(const TApartment&) = delete;

 private:
  bool FEntered = false;
};

// Arguments as VARIANTs, in the reverse order that Invoke takes them.
class TArguments {
 public:
  explicit TArguments(const std::vector<TAutomationValue>& aArgs);
  ~TArguments() {
    for (VARIANT& v : FItems) VariantClear(&v);
  }
  TArguments(const TArguments&) = delete;
  TArguments& operator=(const TArguments&) = delete;
  VARIANT* Data() { return FItems.empty() ? nullptr : FItems.data(); }
  UINT Count() const { return static_cast<UINT>(FItems.size()); }

 private:
  std::vector<VARIANT> FItems;
};

class TComDispatch : public TAutomationDispatch {
 public:
  // Takes over the caller's reference to aDispatch without an AddRef; aDispatch must not be null,
  // because the destructor releases it unconditionally.
  TComDispatch(std::shared_ptr<TApartment> aApartment, IDispatch* aDispatch)
      : FApartment(std::move(aApartment)), FDispatch(aDispatch) {}
  // The body runs before the members are destroyed, so the interface is released while FApartment
  // still keeps COM entered.
  ~TComDispatch() override { FDispatch->Release(); }
  TComDispatch(const TComDispatch&) = delete;
  TComDispatch& operator=(const TComDispatch&) = delete;
  IDispatch* Dispatch() const { return FDispatch; }
  TAutomationValue Invoke(const std::u16string& aName, TAutomationCall aCall,
                          const std::vector<TAutomationValue>& aArgs) override;

 private:
  TAutomationValue FromVariant(VARIANT& aValue);
  std::shared_ptr<TApartment> FApartment;  // declared first: released last
  IDispatch* FDispatch;                    // owned: one reference
};

TArguments::TArguments(const std::vector<TAutomationValue>& aArgs) : FItems(aArgs.size()) {
  for (size_t i = 0; i < aArgs.size(); ++i) {
    // Of three arguments, the first goes to FItems[2] and the last to FItems[0].
    VARIANT& v = FItems[aArgs.size() - 1 - i];
    VariantInit(&v);
    const TAutomationValue& arg = aArgs[i];
    if (const auto* n = std::get_if<int32_t>(&arg)) {
      v.vt = VT_I4;
      v.lVal = *n;
    } else if (const auto* b = std::get_if<bool>(&arg)) {
      v.vt = VT_BOOL;
      v.boolVal = *b ? VARIANT_TRUE : VARIANT_FALSE;
    } else if (const auto* s = std::get_if<std::u16string>(&arg)) {
      const std::wstring text = Win32::Wide(*s);
      // The length is passed explicitly, so a text with embedded null characters arrives whole.
      v.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
      if (!v.bstrVal) throw EAutomationError("Out of memory for an automation argument.");
      v.vt = VT_BSTR;
    } else if (const auto* o = std::get_if<TAutomationObject>(&arg)) {
      // Only objects made here can be handed back to a server.
      (void)o;
      throw EAutomationError("An object cannot be passed as an automation argument.");
    } else {
      // None: an optional argument left out.
      v.vt = VT_ERROR;
      v.scode = DISP_E_PARAMNOTFOUND;
    }
  }
}

// Copies out of aValue and leaves clearing it to the caller. Empty, null and unconvertible values
// all come back as none.
TAutomationValue TComDispatch::FromVariant(VARIANT& aValue) {
  switch (aValue.vt) {
    case VT_EMPTY:
    case VT_NULL: return {};
    case VT_BOOL: return aValue.boolVal != VARIANT_FALSE;
    case VT_BSTR: {
      // The length comes from the BSTR itself, not from a terminator; a null BSTR has length 0 and
      // gives an empty string.
      const UINT length = SysStringLen(aValue.bstrVal);
      return std::u16string(aValue.bstrVal, aValue.bstrVal + length);
    }
    case VT_DISPATCH:
    case VT_UNKNOWN: {
      IDispatch* dispatch = nullptr;
      if (aValue.vt == VT_DISPATCH) {
        dispatch = aValue.pdispVal;
        // The caller's VariantClear drops the variant's own reference, so the wrapper needs one of
        // its own. QueryInterface in the other branch already adds it.
        if (dispatch) dispatch->AddRef();
      } else if (aValue.punkVal) {
        aValue.punkVal->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
      }
      if (!dispatch) return {};
      return TAutomationObject(std::make_shared<TComDispatch>(FApartment, dispatch));
    }
    default: {
      VARIANT number;
      VariantInit(&number);
      // Other types are tried as a 32-bit integer first, then as text. A 16-bit 7 comes back as
      // the integer 7, while a double of 3000000000 overflows VT_I4 and comes back as a string.
      if (SUCCEEDED(VariantChangeType(&number, &aValue, 0, VT_I4))) return static_cast<int32_t>(number.lVal);
      VARIANT text;
      VariantInit(&text);
      if (SUCCEEDED(VariantChangeType(&text, &aValue, 0, VT_BSTR))) {
        TAutomationValue result = FromVariant(text);
        VariantClear(&text);
        return result;
      }
      return {};
    }
  }
}

TAutomationValue TComDispatch::Invoke(const std::u16string& aName, TAutomationCall aCall,
                                      const std::vector<TAutomationValue>& aArgs) {
  std::wstring name = Win32::Wide(aName);
  LPOLESTR names[] = {name.data()};
  DISPID member = 0;
  HRESULT result = FDispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &member);
  if (FAILED(result)) throw EAutomationError(ToUtf8(aName) + ": " + FailureText(result));

  TArguments args(aArgs);
  DISPID put = DISPID_PROPERTYPUT;
  DISPPARAMS params{args.Data(), nullptr, args.Count(), 0};
  // Methods and property reads share both flags, so acMethod and acGet make the same request and
  // the server picks what the member supports.
  WORD flags = DISPATCH_METHOD | DISPATCH_PROPERTYGET;
  if (aCall == TAutomationCall::acSet) {
    // A property assignment must pass its new value as an argument named DISPID_PROPERTYPUT. One
    // name covers one argument, which is why aArgs holds just the value here.
    params.rgdispidNamedArgs = &put;
    params.cNamedArgs = 1;
    flags = DISPATCH_PROPERTYPUT;
  }
  VARIANT value;
  VariantInit(&value);
  EXCEPINFO error{};
  UINT badArgument = 0;
  result = FDispatch->Invoke(member, IID_NULL, LOCALE_USER_DEFAULT, flags, &params,
                             aCall == TAutomationCall::acSet ? nullptr : &value, &error, &badArgument);
  if (FAILED(result)) {
    std::string message;
    if (result == DISP_E_EXCEPTION) {
      // A server may postpone filling in the error details; this callback completes them before
      // the description is read.
      if (error.pfnDeferredFillIn) error.pfnDeferredFillIn(&error);
      if (error.bstrDescription) message = Win32::Utf8(std::wstring_view(error.bstrDescription, SysStringLen(error.bstrDescription)));
      while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
        message.pop_back();
      // DISP_E_EXCEPTION merely says that the server raised an error, so its own scode, when set,
      // gives the more telling text.
      if (message.empty()) message = ToUtf8(aName) + ": " + FailureText(error.scode ? error.scode : result);
    } else {
      message = ToUtf8(aName) + ": " + FailureText(result);
    }
    // The strings in EXCEPINFO belong to the caller. Those the server left unset are still null
    // from the initialisation, which SysFreeString accepts.
    SysFreeString(error.bstrSource);
    SysFreeString(error.bstrDescription);
    SysFreeString(error.bstrHelpFile);
    VariantClear(&value);
    throw EAutomationError(message);
  }
  // After an assignment value is still VT_EMPTY, so the result is none.
  TAutomationValue out = FromVariant(value);
  VariantClear(&value);
  return out;
}

}  // namespace

TAutomationObject CreateSystemAutomationObject(const std::u16string& aProgId) {
  // Must come before the first COM call. If creation fails, this is the sole holder, and COM is
  // left again as the exception unwinds.
  auto apartment = std::make_shared<TApartment>();
  const std::wstring progId = Win32::Wide(aProgId);
  const auto message = [&](HRESULT aResult) {
    std::string text(1, '"');
    text += ToUtf8(aProgId);
    text += "\" cannot be started: ";
    text += FailureText(aResult);
    return text;
  };
  // An unknown identifier, or a class without its server's registration.
  const auto notInstalled = [](HRESULT aResult) {
    return aResult == CO_E_CLASSSTRING || aResult == REGDB_E_CLASSNOTREG;
  };
  CLSID classId{};
  HRESULT result = CLSIDFromProgID(progId.c_str(), &classId);
  if (FAILED(result)) {
    if (notInstalled(result)) throw EAutomationNotInstalled(message(result));
    throw EAutomationError(message(result));
  }
  IUnknown* object = nullptr;
  result = CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IUnknown,
                            reinterpret_cast<void**>(&object));
  // An identifier can resolve to a class whose server is not registered, so the test is repeated
  // after CoCreateInstance.
  if (FAILED(result) && notInstalled(result)) throw EAutomationNotInstalled(message(result));
  // Success without an object is reported as E_NOINTERFACE, since the result then holds no failure
  // code to describe.
  if (FAILED(result) || !object) throw EAutomationError(message(FAILED(result) ? result : E_NOINTERFACE));
  IDispatch* dispatch = nullptr;
  object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
  // dispatch holds its own reference by now; without one, this release lets the object go while
  // COM is still entered.
  object->Release();
  if (!dispatch) return {};
  return TAutomationObject(std::make_shared<TComDispatch>(std::move(apartment), dispatch));
}

bool AutomationAvailable() { return true; }

void BringWindowToForeground(int32_t aWindowHandle) {
  // Window handles carry 32 significant bits, and going through intptr_t sign-extends them to
  // pointer width on 64-bit systems. Zero or the handle of a window already closed does nothing.
  const HWND window = reinterpret_cast<HWND>(static_cast<intptr_t>(aWindowHandle));
  if (window && IsWindow(window)) SetForegroundWindow(window);
}

}  // namespace Platform
