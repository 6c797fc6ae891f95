// The common dialogs of the Win32 backend: message boxes (MessageBoxW), the
// one-line input box (a dialog template made in memory), the folder browser
// (IFileDialog with FOS_PICKFOLDERS) and the clipboard (CF_UNICODETEXT).
#include "forms/win32/Win32Common.h"

#include <objbase.h>
#include <shobjidl.h>

#include <cstring>

namespace Forms::Win32 {

// aFlags goes to MessageBoxW as it is, so it must hold MB_* values; the result is the ID* code of
// the button, or 0 when the box could not be shown.
int WinMessageBox(const std::u16string& aText, const std::u16string& aCaption, uint32_t aFlags) {
  HWND owner = OwnerWindow(nullptr);
  TActCtxScope context;
  // Without a window of ours to own it, the box disables every window of the thread.
  return MessageBoxW(owner, W(aText), W(aCaption), aFlags | (owner ? 0 : MB_TASKMODAL));
}

// ---- the input box -------------------------------------------------------------------------------

namespace {

constexpr WORD IdPrompt = 100, IdValue = 101;

// Lives on the stack of RunInputQuery while the modal dialog runs. Value carries the initial text
// in and, after OK, the edited text out.
struct TQuery {
  std::u16string Caption, Prompt, Value;
};

// Appends the parts of an in-memory dialog template, each as the template
// format lays it out (WORD units, items on DWORD boundaries).
class TTemplate {
 public:
  void Word(WORD w) { Data.push_back(w); }
  void Dword(DWORD d) { Word(LOWORD(d)); Word(HIWORD(d)); }
  // The terminator is written even for an empty text, where the single zero word tells the dialog
  // manager that there is none.
  void Text(const wchar_t* s) {
    for (; *s; ++s) Word(static_cast<WORD>(*s));
    Word(0);
  }
  // Data counts 16-bit words, so an odd size is off a DWORD boundary: 25 words are 50 bytes, and
  // one zero word makes it 52.
  void Align() {
    if (Data.size() % 2) Word(0);
  }
  // The field order is fixed by the dialog template format. 0xFFFF announces that the class
  // follows as a system class atom instead of a name, and the last zero says there is no creation
  // data.
  void Item(DWORD aStyle, short x, short y, short cx, short cy, WORD aId, WORD aClass, const wchar_t* aText) {
    Align();
    Dword(aStyle | WS_CHILD | WS_VISIBLE);
    Dword(0);
    for (short v : {x, y, cx, cy}) Word(static_cast<WORD>(v));
    Word(aId);
    Word(0xFFFF);
    Word(aClass);
    Text(aText);
    Word(0);
  }
  std::vector<WORD> Data;
};

INT_PTR CALLBACK QueryProc(HWND aDialog, UINT aMsg, WPARAM aW, LPARAM aL) {
  // Null for messages that arrive before WM_INITDIALOG has stored the pointer, hence the check of
  // q at OK.
  auto* q = reinterpret_cast<TQuery*>(GetWindowLongPtrW(aDialog, DWLP_USER));
  switch (aMsg) {
    case WM_INITDIALOG:
      q = reinterpret_cast<TQuery*>(aL);
      SetWindowLongPtrW(aDialog, DWLP_USER, aL);
      SetWindowTextW(aDialog, W(q->Caption));
      SetDlgItemTextW(aDialog, IdPrompt, W(q->Prompt));
      SetDlgItemTextW(aDialog, IdValue, W(q->Value));
      SendDlgItemMessageW(aDialog, IdValue, EM_SETSEL, 0, -1);
      // TRUE lets the dialog manager set the focus to the first tab stop, which is the edit, with
      // its text selected for overtyping.
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(aW) == IDOK && q) {
        q->Value = WindowText(GetDlgItem(aDialog, IdValue));
        EndDialog(aDialog, IDOK);
        return TRUE;
      }
      // Escape and the close box arrive here as IDCANCEL too.
      if (LOWORD(aW) == IDCANCEL) {
        EndDialog(aDialog, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    default: return FALSE;
  }
}

}  // namespace

// aValue is written only after OK. Cancelling, or a dialog that could not be created, returns
// false and leaves it as it was.
bool RunInputQuery(const std::u16string& aCaption, const std::u16string& aPrompt, std::u16string& aValue) {
  TTemplate t;
  t.Dword(DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU);
  t.Dword(0);
  // Must equal the number of Item calls below, since the dialog manager reads that many items.
  t.Word(4);  // items
  for (short v : {0, 0, 250, 62}) t.Word(static_cast<WORD>(v));
  t.Word(0);  // no menu
  t.Word(0);  // the dialog class
  t.Text(L"");
  // DS_SETFONT makes the point size and face name mandatory at this place. Positions are in dialog
  // units, so the layout scales with this font.
  t.Word(8);  // points
  t.Text(L"Tahoma");
  t.Item(SS_LEFT | SS_NOPREFIX, 7, 7, 236, 10, IdPrompt, 0x0082, L"");
  t.Item(ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 7, 19, 236, 14, IdValue, 0x0081, L"");
  t.Item(BS_DEFPUSHBUTTON | WS_TABSTOP, 139, 41, 50, 14, IDOK, 0x0080, L"OK");
  t.Item(BS_PUSHBUTTON | WS_TABSTOP, 193, 41, 50, 14, IDCANCEL, 0x0080, L"Cancel");
  TQuery q{aCaption, aPrompt, aValue};
  INT_PTR result;
  {
    TActCtxScope context;
    result = DialogBoxIndirectParamW(ModuleHandle(), reinterpret_cast<LPCDLGTEMPLATEW>(t.Data.data()),
                                     OwnerWindow(nullptr), &QueryProc, reinterpret_cast<LPARAM>(&q));
  }
  if (result != IDOK) return false;
  aValue = q.Value;
  return true;
}

// ---- the folder browser --------------------------------------------------------------------------

bool RunSelectFolder(const std::u16string& aCaption, std::u16string& aDirectory, HWND aOwner) {
  // Success includes S_FALSE, when COM was already initialised on this thread, and that too needs
  // its CoUninitialize. If the thread uses another threading model the call fails, and nothing
  // must be undone at the end.
  HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  bool chosen = false;
  IFileOpenDialog* dialog = nullptr;
  if (SUCCEEDED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog,
                                 reinterpret_cast<void**>(&dialog)))) {
    FILEOPENDIALOGOPTIONS options = 0;
    dialog->GetOptions(&options);
    dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
    dialog->SetTitle(W(aCaption));
    if (!aDirectory.empty()) {
      IShellItem* start = nullptr;
      // A start folder that cannot be resolved is ignored, and the dialog opens at its default
      // place.
      if (SUCCEEDED(SHCreateItemFromParsingName(W(aDirectory), nullptr, IID_IShellItem, reinterpret_cast<void**>(&start)))) {
        dialog->SetFolder(start);
        start->Release();
      }
    }
    HRESULT shown;
    {
      TActCtxScope context;
      shown = dialog->Show(aOwner);
    }
    IShellItem* result = nullptr;
    // Cancelling makes Show return a failure code, so aDirectory keeps its value and the result is
    // false.
    if (SUCCEEDED(shown) && SUCCEEDED(dialog->GetResult(&result))) {
      wchar_t* path = nullptr;
      if (SUCCEEDED(result->GetDisplayName(SIGDN_FILESYSPATH, &path)) && path) {
        aDirectory = FromW(path);
        chosen = true;
        CoTaskMemFree(path);
      }
      result->Release();
    }
    // The dialog must be released before CoUninitialize closes COM for the thread.
    dialog->Release();
  }
  if (SUCCEEDED(init)) CoUninitialize();
  return chosen;
}

// ---- the clipboard -------------------------------------------------------------------------------

namespace {
// Another program may hold the clipboard for a moment.
bool OpenClip(HWND aOwner) {
  // Ten tries with 20 ms after each, so a clipboard that stays busy blocks the caller for about
  // 200 ms.
  for (int i = 0; i < 10; ++i) {
    if (OpenClipboard(aOwner)) return true;
    Sleep(20);
  }
  return false;
}
}  // namespace

std::u16string ReadClipboard(HWND aOwner) {
  std::u16string text;
  if (!OpenClip(aOwner)) return text;
  // The handle stays the clipboard's property: it is unlocked but not freed, and the text is
  // copied before the clipboard closes. A busy clipboard or one without text gives an empty
  // string.
  if (HANDLE h = GetClipboardData(CF_UNICODETEXT))
    if (auto* p = static_cast<const wchar_t*>(GlobalLock(h))) {
      text = FromW(p);
      GlobalUnlock(h);
    }
  CloseClipboard();
  return text;
}

void WriteClipboard(HWND aOwner, const std::u16string& aText) {
  if (!OpenClip(aOwner)) return;
  EmptyClipboard();
  // Counts the terminator, which CF_UNICODETEXT requires: "ab" takes (2 + 1) * 2 = 6 bytes.
  const size_t bytes = (aText.size() + 1) * sizeof(wchar_t);
  if (HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
    if (void* p = GlobalLock(h)) {
      std::memcpy(p, aText.c_str(), bytes);
      GlobalUnlock(h);
      // On success the system owns the memory, and freeing it here would break the clipboard; only
      // a refused block is still ours to free.
      if (!SetClipboardData(CF_UNICODETEXT, h)) GlobalFree(h);
    } else {
      GlobalFree(h);
    }
  }
  CloseClipboard();
}

}  // namespace Forms::Win32
