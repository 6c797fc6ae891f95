// The application object, screen, clipboard, timers and common dialogs.
#include "forms/Application.h"

#include <algorithm>
#include <cstdint>

#include <exception>

#include "forms/Actions.h"
#include "forms/Form.h"
#include "forms/Menus.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "platform/Time.h"

namespace Forms {

namespace {
// Provides the process-wide services of the forms layer: guarded handler calls, idle work, timers,
// modal bookkeeping, screen, clipboard and dialogs. The outermost dispatch catches what a handler
// raises and shows it in a message box, while nested ones let it pass; FDispatchDepth tells them
// apart. Idle fires due timers and then updates form actions, each through that dispatch. Screen,
// clipboard and input dialogs ask the backend when one is installed, and otherwise use values in
// memory or hooks. Forms and timers are held as plain pointers, so they must be removed before
// they die.
TApplication TheApplication;
TScreen TheScreen;
TClipboard TheClipboard;

}  // namespace

// A control's form, a menu item's menu's owner, another component's nearest
// owner that is a form.
const TCustomForm* TApplication::FormOf(const TObject* aSender) {
  // A null sender, or one that is not a component, gives null here and skips the loop.
  const auto* c = dynamic_cast<const TComponent*>(aSender);
  while (c) {
    if (const auto* control = dynamic_cast<const TControl*>(c))
      if (const TCustomForm* form = control->ParentForm()) return form;
    if (const auto* item = dynamic_cast<const TMenuItem*>(c))
      if (const TMenu* menu = item->Menu(); menu && menu->Owner()) {
        // The menu's owner may itself be a control or another menu item, so it goes through the
        // same tests from the top instead of moving straight on to its owner.
        c = menu->Owner();
        continue;
      }
    c = c->Owner();
  }
  return nullptr;
}

namespace {

void UpdateFormActions(TComponent* aRoot) {
  for (int32_t i = 0; i < aRoot->ComponentCount(); ++i) {
    TComponent* c = aRoot->Components(i);
    if (auto* list = dynamic_cast<TActionList*>(c)) list->UpdateActions();
    UpdateFormActions(c);
  }
}
}  // namespace

// Initialised with a constant address, so the pointer is already set when constructors of static
// objects elsewhere run.
TApplication* Application = &TheApplication;
TScreen* const Screen = &TheScreen;

TApplication::TApplication() = default;
TApplication::~TApplication() = default;

std::unique_ptr<IBackend> TApplication::SetBackend(std::unique_ptr<IBackend> aBackend) {
  std::swap(FBackend, aBackend);
  // Timers may have been registered before this backend was installed, so it is told about them at
  // once.
  if (FBackend) FBackend->TimersChanged();
  return aBackend;
}

void TApplication::ProcessMessages() {
  if (FBackend) FBackend->ProcessMessages();
  CheckTimers();
}

void TApplication::Idle() {
  if (FInIdle) return;
  FInIdle = true;
  struct TReset {
    bool& Flag;
    ~TReset() { Flag = false; }
  } reset{FInIdle};
  // Runs before the forms are collected, so a form that a timer opens or closes is already taken
  // into account.
  CheckTimers();
  // While a modal form is up, the forms below it are disabled and not updated.
  std::vector<TCustomForm*> forms;
  if (TCustomForm* top = TopModalForm()) forms.push_back(top);
  else forms = FForms;
  // The list is a copy, and an earlier form's handler may have freed a later form, so HasForm
  // compares the pointer before anything reads through it. Each form has its own dispatch: when
  // this is the outermost level, an error in one is reported and the next is still updated.
  for (TCustomForm* f : forms)
    if (HasForm(f) && f->Visible() && !f->Destroying()) Dispatch(f, [f] { UpdateFormActions(f); });
}

void TApplication::CheckTimers() {
  uint32_t now = Platform::GetTickCount();
  // OnTimer may destroy other timers, so each pointer from the copy is looked up again before use.
  for (TTimer* t : std::vector<TTimer*>(FTimers))
    if (std::find(FTimers.begin(), FTimers.end(), t) != FTimers.end()) t->CheckDue(now);
}

uint32_t TApplication::NextTimerDue() const {
  uint32_t now = Platform::GetTickCount(), next = UINT32_MAX;
  // Skips the timers that CheckDue would never fire. With 250 and 40 milliseconds left on two
  // timers, the result is 40.
  for (TTimer* t : FTimers)
    if (t->Enabled() && t->Interval() > 0) next = std::min(next, t->Remaining(now));
  return next;
}

int32_t TApplication::MessageBox(const std::u16string& aText, const std::u16string& aCaption, uint32_t aFlags) {
  return Platform::MessageBox(aText, aCaption, aFlags);
}

// ---- the default error report ----------------------------------------------------------------------

bool TApplication::RunDispatch(const TObject* aSender, void (*aCall)(void*), void* aHandler) {
  // The form is found before the handler runs: the handler may free its sender.
  const TCustomForm* form = FormOf(aSender);
  // While the depth is above zero, Dispatch calls handlers directly, so their errors travel up to
  // the catch below.
  ++FDispatchDepth;
  try {
    aCall(aHandler);
  } catch (...) {
    // Restored before the report, so the depth is right even if showing the error raises in turn.
    --FDispatchDepth;
    ShowException(form);
    return false;
  }
  --FDispatchDepth;
  return true;
}

void TApplication::HandleException(const TObject* aSender) { ShowException(FormOf(aSender)); }

void TApplication::HandleException(const std::exception_ptr& aError, const TCustomForm* aForm) {
  // Rethrowing a null exception_ptr is undefined, so it is dropped here.
  if (!aError) return;
  try {
    std::rethrow_exception(aError);
  } catch (...) {
    ShowException(aForm);
  }
}

void TApplication::ShowException(const TCustomForm* aForm) {
  std::u16string text;
  try {
    // Rethrows the exception being handled to find its type. With none active this would end the
    // program, so callers must be inside a catch block.
    throw;
  } catch (const std::exception& e) {
    text = Platform::FromUtf8(e.what());
  } catch (...) {
  }
  // Covers both errors not derived from std::exception and those whose message is empty.
  if (text.empty()) text = u"An unexpected error occurred.";
  if (FShowingError) return;
  FShowingError = true;
  struct TReset {
    bool& Flag;
    ~TReset() { Flag = false; }
  } reset{FShowingError};
  // The failed handler may have freed the form, so the pointer is first compared with the
  // registered ones. The active form replaces it, and if that is null too, the application title
  // is used.
  if (!aForm || !HasForm(aForm) || aForm->Destroying()) aForm = FActiveForm;
  const std::u16string title = aForm && !aForm->Caption().empty() ? aForm->Caption() : FTitle;
  // The report runs its own loop: what is dispatched behind the box is new input.
  TLoopScope scope;
  Platform::MessageBox(text, title, Platform::MB_OK | Platform::MB_ICONERROR);
}

TApplication::TLoopScope::TLoopScope(bool aCallerCatches) : FSaved(TheApplication.FDispatchDepth) {
  // Depth 0 makes the next dispatch an outermost one that reports errors; depth 1 makes it pass
  // them on. A handler at depth 1 that opens a box gets 0 while the box is up and 1 again
  // afterwards.
  TheApplication.FDispatchDepth = aCallerCatches ? 1 : 0;
}

TApplication::TLoopScope::~TLoopScope() { TheApplication.FDispatchDepth = FSaved; }

std::function<void(TCustomForm&)> TApplication::SetShowModalHandler(std::function<void(TCustomForm&)> aHandler) {
  std::swap(OnShowModal, aHandler);
  return aHandler;
}

bool TApplication::HasForm(const TCustomForm* aForm) const {
  return std::find(FForms.begin(), FForms.end(), aForm) != FForms.end();
}

void TApplication::AddForm(TCustomForm* aForm) { FForms.push_back(aForm); }

void TApplication::RemoveForm(TCustomForm* aForm) {
  FForms.erase(std::remove(FForms.begin(), FForms.end(), aForm), FForms.end());
  // A form freed while modal must not remain as TopModalForm. FModalLevel is left alone, because
  // LeaveModal lowers it.
  FModalStack.erase(std::remove(FModalStack.begin(), FModalStack.end(), aForm), FModalStack.end());
  if (FActiveForm == aForm) FActiveForm = nullptr;
}

void TApplication::SetActiveForm(TCustomForm* aForm) { FActiveForm = aForm; }

void TApplication::EnterModal(TCustomForm* aForm) {
  FModalStack.push_back(aForm);
  ++FModalLevel;
}

void TApplication::LeaveModal(TCustomForm* aForm) {
  auto it = std::find(FModalStack.rbegin(), FModalStack.rend(), aForm);
  // Removes only the topmost entry: leaving A in the stack A, B, A gives A, B. next(it).base()
  // turns the reverse iterator into a forward one on the same element. The level drops even if
  // RemoveForm already took the entry out.
  if (it != FModalStack.rend()) FModalStack.erase(std::next(it).base());
  if (FModalLevel > 0) --FModalLevel;
}

void TApplication::AddTimer(TTimer* aTimer) { FTimers.push_back(aTimer); }

void TApplication::RemoveTimer(TTimer* aTimer) {
  FTimers.erase(std::remove(FTimers.begin(), FTimers.end(), aTimer), FTimers.end());
  // Comes after the erase, so a backend that asks NextTimerDue no longer counts this timer.
  TimersChanged();
}

void TApplication::TimersChanged() {
  if (FBackend) FBackend->TimersChanged();
}

// ---- TScreen -------------------------------------------------------------------------------------

TRect TScreen::DesktopRect() const {
  if (IBackend* b = Application->Backend()) return b->DesktopRect();
  return FDesktop;
}

int32_t TScreen::BitsPerPixel() const {
  if (IBackend* b = Application->Backend()) return b->BitsPerPixel();
  return FBits;
}

TWinControl* TScreen::ActiveControl() const {
  TCustomForm* f = Application->ActiveForm();
  return f ? f->ActiveControl() : nullptr;
}

// ---- TClipboard ----------------------------------------------------------------------------------

std::u16string TClipboard::AsText() const {
  // FText is not touched while a backend is installed, so text stored headless shows up again only
  // once the backend is removed.
  if (IBackend* b = Application->Backend()) return b->ClipboardText();
  return FText;
}

void TClipboard::SetAsText(const std::u16string& aText) {
  if (IBackend* b = Application->Backend()) b->SetClipboardText(aText);
  else FText = aText;
}

TClipboard* Clipboard() { return &TheClipboard; }

// ---- TTimer --------------------------------------------------------------------------------------

TTimer::TTimer(TComponent* aOwner) : TComponent(aOwner) {
  // Without a start time the first interval would count from tick 0, and the new timer would
  // probably be due at once.
  Restart();
  Application->AddTimer(this);
  Application->TimersChanged();
}

TTimer::~TTimer() {
  MarkDestroying();
  Application->RemoveTimer(this);
}

void TTimer::Restart() { FStart = Platform::GetTickCount(); }

void TTimer::SetInterval(uint32_t v) {
  FInterval = v;
  // Restarts the count even when the interval is unchanged, unlike SetEnabled, which ignores a
  // repeated value.
  Restart();
  Application->TimersChanged();
}

void TTimer::SetEnabled(bool v) {
  if (v == FEnabled) return;
  FEnabled = v;
  if (v) Restart();
  Application->TimersChanged();
}

bool TTimer::CheckDue(uint32_t aNow) {
  // FFiring keeps a handler that runs a message loop from being entered again by its own timer. An
  // interval of 0 never fires.
  if (!FEnabled || FInterval == 0 || FFiring || Destroying()) return false;
  // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 gives 32.
  if (aNow - FStart < FInterval) return false;
  // Counts on from the check, not from the due time, so missed periods are not made up. With an
  // interval of 100 started at 0 and checked at 350, it fires once and is next due at 450.
  FStart = aNow;
  FFiring = true;
  if (OnTimer) Application->Dispatch(this, [this] { OnTimer(this); });
  FFiring = false;
  return true;
}

uint32_t TTimer::Remaining(uint32_t aNow) const {
  uint32_t elapsed = aNow - FStart;
  // Clamps to 0 when overdue, where the subtraction would wrap to a huge wait. With an interval of
  // 1000, 400 elapsed leaves 600.
  return elapsed >= FInterval ? 0 : FInterval - elapsed;
}

// ---- common dialogs ------------------------------------------------------------------------------

void ShowMessage(const std::u16string& aText) {
  Platform::MessageBox(aText, Application->Title(), Platform::MB_OK);
}

bool InputQuery(const std::u16string& aCaption, const std::u16string& aPrompt, std::u16string& aValue) {
  if (IBackend* b = Application->Backend()) return b->InputQuery(aCaption, aPrompt, aValue);
  if (Application->OnInputQuery) return Application->OnInputQuery(aCaption, aPrompt, aValue);
  return false;
}

std::u16string InputBox(const std::u16string& aCaption, const std::u16string& aPrompt,
                        const std::u16string& aDefault) {
  // The query edits a copy, so a cancelled one that changed the text still returns aDefault.
  std::u16string value = aDefault;
  return InputQuery(aCaption, aPrompt, value) ? value : aDefault;
}

bool SelectDirectory(const std::u16string& aCaption, const std::u16string&, std::u16string& aDirectory,
                     TSelectDirExtOpts, TWinControl* aParent) {
  // A null aParent is allowed and gives the backend no form to attach to.
  if (IBackend* b = Application->Backend())
    return b->SelectDirectory(aCaption, aDirectory, aParent ? aParent->ParentForm() : nullptr);
  if (Application->OnSelectDirectory) return Application->OnSelectDirectory(aCaption, aDirectory);
  return false;
}

}  // namespace Forms
