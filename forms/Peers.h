#pragma once
// The seam between the headless controls and a window-system backend.
//
// A control owns its state. When a backend is active it gives the control a
// peer (a widget behind this interface). Every state change made through a
// control's setters is reported to the peer with Changed(what), and the peer
// reads the new state back from the control; a setter that does not change
// anything reports nothing. User input arrives at the peer, which calls the
// same setters (or the control's input entry points such as ClickRow,
// KeyDown, ColumnClick) so that the control's rules and events run; while a
// peer pushes input into its control it ignores the Changed calls that
// result. Without a backend a control has no peer and is the whole truth.
#include <cstdint>
#include <exception>
#include <string>

#include "forms/Types.h"

namespace Forms {

class TObject;
class TCustomForm;
class TForm;
class TControl;
class TMenuItem;
class TPopupMenu;
class TMainMenu;

// What changed. A peer re-reads the matching state from its control.
enum TChange : uint8_t {
  chBounds,       // Left, Top, Width, Height
  chVisible,
  chEnabled,
  chText,         // Caption / Text
  chFont,
  chColor,
  chHint,
  chReadOnly,
  chAlignment,
  chTabStop,
  chChecked,      // check box state; list item check marks
  chItems,        // list contents (list box strings, stored list view items, status panels, columns)
  chItemCount,    // owner-data list view row count
  chSelection,    // selected rows / entries
  chItemIndex,    // list box current entry, list view focused row
  chTopItem,      // first visible row
  chColumns,      // list view columns (captions, widths)
  chPosition,     // up-down, progress bar
  chRange,        // up-down / progress bar Min, Max
  chFormat,       // rich edit character formats
  chActivePage,
  chModalResult,  // form: the modal loop may end
  chMenu,         // form main menu structure or item state
  chZOrder,
  chRepaint,      // contents must be drawn again
  chStyle,        // any other appearance setting (border, bevel, view style, ...)
};

// What a control is, for a backend's peer factory: one switch over this
// enumeration, without a default, so that the compiler names every kind a
// backend forgot (-Wswitch, an error in the backends). A class derived from a
// control has the kind of that control; a control of no listed kind (plain
// containers, frames) is ckOther.
enum class TControlKind : uint8_t {
  ckForm,         // TCustomForm
  ckListView,     // TCustomListView
  ckListBox,
  ckLabel,
  ckButton,
  ckEdit,
  ckCheckBox,
  ckGroupBox,
  ckBevel,
  ckImage,
  ckSplitter,
  ckStatusBar,
  ckProgressBar,
  ckUpDown,
  ckRichEdit,
  ckPageControl,
  ckTabSheet,
  ckPanel,
  ckOther,
};

class IControlPeer {
 public:
  virtual ~IControlPeer() = default;
  virtual void Changed(TChange aWhat) = 0;
  // The control took the input focus by code (SetFocus); move the real focus.
  virtual void SetFocus() {}
};

// Implemented by a backend (forms/qt). Installed with Application->SetBackend.
class IBackend {
 public:
  virtual ~IBackend() = default;

  // Gives every control of aForm (and its menus) that has none a peer.
  virtual void CreatePeers(TCustomForm& aForm) = 0;
  // Gives one control added later (and its children) a peer; called only
  // when its parent already has one.
  virtual void CreatePeer(TControl& aControl) = 0;
  // Runs the event loop until aForm.ModalResult() != 0 or aForm is hidden.
  virtual void RunModal(TCustomForm& aForm) = 0;
  // Handles the events that are waiting, without blocking.
  virtual void ProcessMessages() = 0;
  // Shows a pop-up menu at a screen point and waits; the chosen item or nullptr.
  virtual TMenuItem* Popup(TPopupMenu& aMenu, TPoint aScreenPoint) = 0;

  virtual int32_t TextWidth(const TFont& aFont, std::u16string_view aText) = 0;
  virtual int32_t TextHeight(const TFont& aFont) = 0;
  virtual TColor SystemColor(uint8_t aIndex) = 0;

  virtual std::u16string ClipboardText() = 0;
  virtual void SetClipboardText(const std::u16string& aText) = 0;
  virtual bool InputQuery(const std::u16string& aCaption, const std::u16string& aPrompt, std::u16string& aValue) = 0;
  virtual bool SelectDirectory(const std::u16string& aCaption, std::u16string& aDirectory, TCustomForm* aParent) = 0;

  // Desktop (all monitors) and screen facts.
  virtual TRect DesktopRect() = 0;
  virtual int32_t BitsPerPixel() = 0;

  // The set of enabled timers or an interval changed.
  virtual void TimersChanged() = 0;

  // Shows aError (raised while painting, where no modal loop may run) with
  // the forms layer's error report once the event loop is back.
  virtual void ReportLater(const std::exception_ptr& aError, const TObject* aSender) = 0;
};

}  // namespace Forms
