#pragma once
// Shared pieces of the Qt backend: conversions, the canvas over QPainter and
// the base of every widget peer.
#include <QAction>
#include <QColor>
#include <QEventLoop>
#include <QFont>
#include <QMenu>
#include <QObject>
#include <QPainter>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <string>

#include "forms/Backend.h"
#include "forms/Forms.h"

namespace Forms::Qt {

inline QString ToQ(const std::u16string& s) {
  return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}
inline std::u16string FromQ(const QString& s) {
  return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<size_t>(s.size()));
}
QColor ToQColor(TColor aColor);
QFont ToQFont(const TFont& aFont);
TShiftState ShiftOf(::Qt::KeyboardModifiers aModifiers);
// A Qt key as a virtual key code; false for keys without one.
bool KeyToVK(int aQtKey, uint16_t& aKey);
TColor SystemColorOf(uint8_t aIndex);

// A canvas drawing through a painter. Control coordinates are turned into
// painter coordinates by adding FOffset.
class TQtCanvas : public TCanvas {
 public:
  TQtCanvas(QPainter& aPainter, QPoint aOffset, QWidget* aWidget, const TFont& aFont);
  void FillRect(const TRect& aRect) override;
  void TextOut(int32_t aX, int32_t aY, const std::u16string& aText) override;
  void TextRect(TRect& aRect, std::u16string& aText, TTextFormat aFormat) override;
  void FrameRect(const TRect& aRect) override;
  void DrawCheck(const TRect& aRect, bool aChecked) override;

 private:
  QRect Map(const TRect& r) const;
  void UseFont();
  QPainter& FPainter;
  QPoint FOffset;
  QWidget* FWidget;
};

// The backend's ReportLater: an error raised while painting, shown by the
// forms layer's error report once the event loop is back.
void ReportLater(const std::exception_ptr& aError, const TObject* aSender);

class TPeer;

// Forwards the events of a widget to its peer.
class TPeerFilter : public QObject {
 public:
  explicit TPeerFilter(TPeer* aPeer) : FPeer(aPeer) {}
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;
  TPeer* FPeer;
};

// The base of every Qt peer: one widget for one control (TControlPeer).
class TPeer : public TControlPeer {
 public:
  TPeer(TControl& aControl, QWidget* aWidget);
  ~TPeer() override;
  void SetFocus() override;

  // Applies one kind of change (the base handles geometry, visibility,
  // enabled, font, hint, z-order and repaint).
  void Apply(TChange aWhat) override;
  bool HasWidget() const override { return !FWidget.isNull(); }
  // Where child controls' widgets go.
  virtual QWidget* Container() { return FWidget; }
  // An event of the widget (or of a sub-widget it watches); true = consumed.
  virtual bool Filter(QObject* aWatched, QEvent* aEvent);
  void Watch(QObject* aObject) { aObject->installEventFilter(&FFilter); }

  QPointer<QWidget> FWidget;

 protected:
  TPeerFilter FFilter;
};

TPeer* PeerOf(const TControl& aControl);
// A context menu event that a key made: the forms layer opens the menu for the
// Menu key and Shift+F10 itself (TCustomForm::DialogKey), so peers drop these.
bool IsKeyboardMenu(QEvent* aContextMenuEvent);
// True while the application object is being destroyed: widgets go at once.
extern bool ShuttingDown;
// Deletes at once the widgets of destroyed peers that still wait for the
// event loop to delete them (the backend is going away, and maybe its code).
void DeletePendingWidgets();
// Creates the peer for one control under a parent container widget.
std::unique_ptr<TPeer> MakePeer(TControl& aControl, QWidget* aParent);
// The top-level window of a form's peer, and the form of a top-level window.
TCustomForm* FormOfWindow(QWidget* aWindow);
// The slot of a form's peer that holds the running modal loop.
QEventLoop** ModalLoopSlot(TCustomForm& aForm);

// The Qt parts of list views and list boxes (QtListPeers.cpp).
std::unique_ptr<TPeer> MakeListViewPeer(TCustomListView& aView, QWidget* aParent);
std::unique_ptr<TPeer> MakeListBoxPeer(TListBox& aBox, QWidget* aParent);

// Menus (QtBackend.cpp): fills a Qt menu from the items under aItems (each
// action carries its item), and finds the item of an action while it is still
// in the tree under aRoot.
void FillMenu(QMenu* aMenu, TMenuItem* aItems);
TMenuItem* MenuItemOf(QAction* aAction, TMenuItem* aRoot);

}  // namespace Forms::Qt
