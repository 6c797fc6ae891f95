// The application object, screen, clipboard, timers and common dialogs.
#include "forms/Application.h"

#include <algorithm>
#include <cstdint>

#include "forms/Actions.h"
#include "forms/Form.h"
#include "platform/MessageBox.h"
#include "platform/Time.h"

namespace Forms {

namespace {
TApplication TheApplication;
TScreen TheScreen;
TClipboard TheClipboard;

void UpdateFormActions(TComponent* aRoot) {
  for (int32_t i = 0; i < aRoot->ComponentCount(); ++i) {
    TComponent* c = aRoot->Components(i);
    if (auto* list = dynamic_cast<TActionList*>(c)) list->UpdateActions();
    UpdateFormActions(c);
  }
}
}  // namespace

TApplication* Application = &TheApplication;
TScreen* const Screen = &TheScreen;

TApplication::TApplication() = default;
TApplication::~TApplication() = default;

std::unique_ptr<IBackend> TApplication::SetBackend(std::unique_ptr<IBackend> aBackend) {
  std::swap(FBackend, aBackend);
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
  CheckTimers();
  // While a modal form is up, the forms below it are disabled and not updated.
  std::vector<TCustomForm*> forms;
  if (TCustomForm* top = TopModalForm()) forms.push_back(top);
  else forms = FForms;
  for (TCustomForm* f : forms)
    if (HasForm(f) && f->Visible() && !f->Destroying()) UpdateFormActions(f);
  FInIdle = false;
}

void TApplication::CheckTimers() {
  uint32_t now = Platform::GetTickCount();
  for (TTimer* t : std::vector<TTimer*>(FTimers))
    if (std::find(FTimers.begin(), FTimers.end(), t) != FTimers.end()) t->CheckDue(now);
}

uint32_t TApplication::NextTimerDue() const {
  uint32_t now = Platform::GetTickCount(), next = UINT32_MAX;
  for (TTimer* t : FTimers)
    if (t->Enabled() && t->Interval() > 0) next = std::min(next, t->Remaining(now));
  return next;
}

int32_t TApplication::MessageBox(const std::u16string& aText, const std::u16string& aCaption, uint32_t aFlags) {
  return Platform::MessageBox(aText, aCaption, aFlags);
}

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
  if (it != FModalStack.rend()) FModalStack.erase(std::next(it).base());
  if (FModalLevel > 0) --FModalLevel;
}

void TApplication::AddTimer(TTimer* aTimer) { FTimers.push_back(aTimer); }

void TApplication::RemoveTimer(TTimer* aTimer) {
  FTimers.erase(std::remove(FTimers.begin(), FTimers.end(), aTimer), FTimers.end());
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
  if (!FEnabled || FInterval == 0 || FFiring || Destroying()) return false;
  if (aNow - FStart < FInterval) return false;
  FStart = aNow;
  FFiring = true;
  if (OnTimer) OnTimer(this);
  FFiring = false;
  return true;
}

uint32_t TTimer::Remaining(uint32_t aNow) const {
  uint32_t elapsed = aNow - FStart;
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
  std::u16string value = aDefault;
  return InputQuery(aCaption, aPrompt, value) ? value : aDefault;
}

bool SelectDirectory(const std::u16string& aCaption, const std::u16string&, std::u16string& aDirectory,
                     TSelectDirExtOpts, TWinControl* aParent) {
  if (IBackend* b = Application->Backend())
    return b->SelectDirectory(aCaption, aDirectory, aParent ? aParent->ParentForm() : nullptr);
  if (Application->OnSelectDirectory) return Application->OnSelectDirectory(aCaption, aDirectory);
  return false;
}

}  // namespace Forms
