#pragma once
// The forms layer: controls that hold their own state and run without a
// window system, and two backends that show them: forms/qt as Qt widgets
// (the Linux build) and forms/win32 as the system's own windows (the Windows
// build). What the backends share (the peer base, the walk that makes a
// form's peers, the exception gates) is in forms/Backend.h.
//
// Building a form in code
// -----------------------
//   class TMyDialog : public Forms::TForm {
//    public:
//     explicit TMyDialog(Forms::TComponent* aOwner) : TForm(aOwner) {
//       SetCaption(u"Manage");
//       SetClientWidth(354); SetClientHeight(195);        // size first, then children
//       SetPosition(Forms::poOwnerFormCenter);
//       List = Make<Forms::TListView>(this);               // owned by the form, parent = form
//       List->SetBounds(8, 9, 257, 176);
//       List->SetAnchors({Forms::akLeft, Forms::akTop, Forms::akRight, Forms::akBottom});
//       List->SetCheckboxes(true);
//       List->AddColumn(u"Addendum")->SetAutoSize(true);
//       Actions = Make<Forms::TActionList>();
//       EditAction = Actions->NewAction(u"&Edit");
//       EditAction->OnExecute = [this](Forms::TObject*) { ... };
//       Actions->OnUpdate = [this](Forms::TBasicAction*, bool& Handled) {
//         EditAction->SetEnabled(List->SelCount() > 0);
//         Handled = true;                                  // one call per idle pass
//       };
//       auto* edit = Make<Forms::TButton>(this);
//       edit->SetBounds(271, 80, 75, 25);
//       edit->SetAction(EditAction);                      // caption/enabled follow the action
//       auto* close = Make<Forms::TButton>(this);
//       close->SetCaption(u"&Close"); close->SetDefault(true); close->SetModalResult(Forms::mrOk);
//       OnActivate = [this](Forms::TObject*) { ... };
//     }
//     Forms::TListView* List; Forms::TActionList* Actions; Forms::TAction* EditAction;
//   };
//   auto dlg = Forms::CreateForm<TMyDialog>(owner);       // runs OnCreate after the constructor
//   int result = dlg->ShowModal();
//
// Properties are getter/setter pairs named after the property
// (Caption()/SetCaption(), Position()/SetPosition()); events are public
// std::function members named OnXxx with `TObject* Sender` first.
//
// Driving a form headless (tests, batch runs)
// -------------------------------------------
//   Forms::Application->OnShowModal = [&](Forms::TCustomForm& f) {
//     auto& dlg = dynamic_cast<TMyDialog&>(f);              // nested dialogs arrive here too
//     dlg.List->ClickRow(0);                                 // user input entry points
//     uint16_t key = Forms::VK_RETURN; dlg.KeyDown(key, {}); // Enter = default button
//     Forms::Application->Idle();                            // idle-time action update
//   };
//   EXPECT_EQ(dlg->ShowModal(), Forms::mrOk);
// Returning without a modal result gives mrCancel. Other hooks:
// Application->OnPopupMenu, OnInputQuery, OnSelectDirectory; the clipboard
// is in memory; timers fire from Application->ProcessMessages()/Idle() by
// Platform::GetTickCount (replace the tick source to advance time).
// Custom-drawn list views paint headless into a TRecordingCanvas
// (ListView->Paint(canvas)) that records every call.
//
// Switching a backend on
// -----------------------
//   #include "forms/qt/QtBackend.h"        (Linux: link vk_forms_qt)
//   Forms::Qt::Install();                   // creates the QApplication when the host has none
//   #include "forms/win32/Win32Backend.h"  (Windows: link vk_forms_win32)
//   Forms::Win32::Install(module);          // the module (DLL) that carries the backend
// Only the top level does this (plugin/UWindowSystem_posix.cpp loads the Qt
// backend as a module beside the plug-in; UWindowSystem_win32.cpp installs
// the Win32 one linked in). From then on forms get widgets when shown,
// ShowModal runs a real loop, the idle update runs when the loop is about to
// wait, message boxes show as dialogs. Nothing in ui/ includes Qt or
// windows.h.
//
// Adding a kind of control
// ------------------------
// Give the class a new TControlKind enumerator (Peers.h) and a Kind()
// override that returns it; both backends' factories (MakePeer in
// forms/qt/QtPeers.cpp and forms/win32/Win32Peers.cpp) then fail to compile
// until they have its case. A class without its own kind is shown as the
// control it derives from (ckOther: a plain container).
#include "forms/Actions.h"
#include "forms/Application.h"
#include "forms/Canvas.h"
#include "forms/Component.h"
#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/ListBox.h"
#include "forms/ListView.h"
#include "forms/Menus.h"
#include "forms/Peers.h"
#include "forms/Types.h"
