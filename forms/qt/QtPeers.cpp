// Widget peers of the simple controls and of forms.
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QEventLoop>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPalette>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTabBar>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <map>
#include <vector>

#include "forms/qt/QtCommon.h"

namespace Forms::Qt {

// ---- conversions ---------------------------------------------------------------------------------

TColor SystemColorOf(uint8_t aIndex) {
  // The palette is read at the time of the call, so a changed desktop theme shows in the next
  // colour asked for.
  QPalette p = QApplication::palette();
  QColor c;
  switch (aIndex) {
    case 5: c = p.color(QPalette::Base); break;                                  // window
    case 8: c = p.color(QPalette::Text); break;                                  // window text
    case 13: c = p.color(QPalette::Active, QPalette::Highlight); break;          // highlight
    case 14: c = p.color(QPalette::Active, QPalette::HighlightedText); break;    // highlight text
    case 15: c = p.color(QPalette::Button); break;                               // button face
    case 16: c = p.color(QPalette::Mid); break;                                  // button shadow
    case 17: c = p.color(QPalette::Disabled, QPalette::Text); break;             // grey text
    case 18: c = p.color(QPalette::ButtonText); break;                           // button text
    case 20: c = p.color(QPalette::Light); break;                                // button highlight
    case 23: c = p.color(QPalette::ToolTipText); break;                          // info text
    case 24: c = p.color(QPalette::ToolTipBase); break;                          // info background
    case 26: c = p.color(QPalette::Link); break;                                 // hot light
    case 2: c = p.color(QPalette::Active, QPalette::Highlight); break;           // active caption
    // lighter(130) multiplies the brightness by 1.3, so a value of 100 becomes 130; this sets the
    // inactive colour further apart from the active one.
    case 3: c = p.color(QPalette::Inactive, QPalette::Highlight).lighter(130); break;  // inactive caption
    case 27: c = p.color(QPalette::Active, QPalette::Highlight).lighter(160); break;
    case 28: c = p.color(QPalette::Inactive, QPalette::Highlight).lighter(170); break;
    case 4: case 7: case 9: case 19:
      // Index 4 is the one background in this group; 7, 9 and 19 share the window's text colour.
      c = aIndex == 4 ? p.color(QPalette::Window) : p.color(QPalette::WindowText);
      break;
    // An index without a case of its own gets the window background rather than an error.
    default: c = p.color(QPalette::Window); break;
  }
  return RGB(static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()), static_cast<uint8_t>(c.blue()));
}

QColor ToQColor(TColor aColor) {
  // GetRValue and its companions pick bytes out of a plain RGB value, so the colour is resolved
  // first. Red is the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255.
  TColor rgb = ColorToRGB(aColor);
  return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

QFont ToQFont(const TFont& aFont) {
  QFont f(ToQ(aFont.Name()));
  // The sign of the size is dropped, so -9 and 9 both give 9 points. A size of 0 leaves the size
  // Qt chose, because setPointSize accepts positive values only.
  int size = std::abs(aFont.Size());
  if (size > 0) f.setPointSize(size);
  f.setBold(aFont.Style().Contains(fsBold));
  f.setItalic(aFont.Style().Contains(fsItalic));
  f.setUnderline(aFont.Style().Contains(fsUnderline));
  f.setStrikeOut(aFont.Style().Contains(fsStrikeOut));
  return f;
}

TShiftState ShiftOf(::Qt::KeyboardModifiers m) {
  TShiftState s;
  if (m & ::Qt::ShiftModifier) s.Include(ssShift);
  if (m & ::Qt::ControlModifier) s.Include(ssCtrl);
  if (m & ::Qt::AltModifier) s.Include(ssAlt);
  return s;
}

// Translates a Qt key code into a Windows virtual key. When it returns false aKey is left as it
// was, so callers have to test the result before they read the key.
bool KeyToVK(int k, uint16_t& aKey) {
  // For letters and digits both sides use the ASCII code of the capital letter or the digit, so
  // the value is passed through: Key_A is 0x41 and so is its virtual key.
  if ((k >= ::Qt::Key_A && k <= ::Qt::Key_Z) || (k >= ::Qt::Key_0 && k <= ::Qt::Key_9)) {
    aKey = static_cast<uint16_t>(k);
    return true;
  }
  if (k >= ::Qt::Key_F1 && k <= ::Qt::Key_F12) {
    // The function keys are consecutive on both sides: F5 lies 4 after Key_F1 and becomes VK_F1 +
    // 4.
    aKey = static_cast<uint16_t>(VK_F1 + (k - ::Qt::Key_F1));
    return true;
  }
  switch (k) {
    case ::Qt::Key_Return: case ::Qt::Key_Enter: aKey = VK_RETURN; return true;
    case ::Qt::Key_Escape: aKey = VK_ESCAPE; return true;
    // Qt reports Shift+Tab as a key of its own. Both become VK_TAB, and the direction has to be
    // read from the shift state passed beside it.
    case ::Qt::Key_Tab: case ::Qt::Key_Backtab: aKey = VK_TAB; return true;
    case ::Qt::Key_Backspace: aKey = VK_BACK; return true;
    case ::Qt::Key_Space: aKey = VK_SPACE; return true;
    case ::Qt::Key_Left: aKey = VK_LEFT; return true;
    case ::Qt::Key_Right: aKey = VK_RIGHT; return true;
    case ::Qt::Key_Up: aKey = VK_UP; return true;
    case ::Qt::Key_Down: aKey = VK_DOWN; return true;
    case ::Qt::Key_Home: aKey = VK_HOME; return true;
    case ::Qt::Key_End: aKey = VK_END; return true;
    case ::Qt::Key_PageUp: aKey = VK_PRIOR; return true;
    case ::Qt::Key_PageDown: aKey = VK_NEXT; return true;
    case ::Qt::Key_Insert: aKey = VK_INSERT; return true;
    case ::Qt::Key_Delete: aKey = VK_DELETE; return true;
    case ::Qt::Key_Menu: aKey = VK_APPS; return true;
    default: return false;
  }
}

// ---- TQtCanvas -----------------------------------------------------------------------------------

TQtCanvas::TQtCanvas(QPainter& aPainter, QPoint aOffset, QWidget* aWidget, const TFont& aFont)
    : FPainter(aPainter), FOffset(aOffset), FWidget(aWidget) {
  FFont.Assign(aFont);
}

// Moves a rectangle from control to painter coordinates without scaling it. With an offset of
// (-20, -17) a left of 30 and a top of 57 become 10 and 40.
QRect TQtCanvas::Map(const TRect& r) const {
  return QRect(r.Left + FOffset.x(), r.Top + FOffset.y(), r.Width(), r.Height());
}

// Runs before text is measured or drawn: the callers take their metrics from the painter's font,
// and the pen carries the text colour.
void TQtCanvas::UseFont() {
  FPainter.setFont(ToQFont(FFont));
  FPainter.setPen(ToQColor(FFont.Color()));
}

void TQtCanvas::FillRect(const TRect& aRect) {
  if (FBrush.Style() == bsClear) return;
  FPainter.fillRect(Map(aRect), ToQColor(FBrush.Color()));
}

void TQtCanvas::TextOut(int32_t aX, int32_t aY, const std::u16string& aText) {
  UseFont();
  QFontMetrics fm(FPainter.font());
  QString t = ToQ(aText);
  // Only a solid brush paints behind the text, over an area as wide as the text and one line high.
  if (FBrush.Style() == bsSolid)
    FPainter.fillRect(QRect(aX + FOffset.x(), aY + FOffset.y(), fm.horizontalAdvance(t), fm.height()),
                      ToQColor(FBrush.Color()));
  // aY is the top of the text, but drawText with a point expects the baseline, so the ascent is
  // added: a top of 10 with an ascent of 12 draws at 22.
  FPainter.drawText(QPoint(aX + FOffset.x(), aY + FOffset.y() + fm.ascent()), t);
}

void TQtCanvas::TextRect(TRect& aRect, std::u16string& aText, TTextFormat aFormat) {
  UseFont();
  QRect r = Map(aRect);
  QFontMetrics fm(FPainter.font());
  int flags = 0;
  flags |= aFormat.Contains(tfRight) ? ::Qt::AlignRight : aFormat.Contains(tfCenter) ? ::Qt::AlignHCenter : ::Qt::AlignLeft;
  flags |= aFormat.Contains(tfVerticalCenter) ? ::Qt::AlignVCenter : ::Qt::AlignTop;
  if (aFormat.Contains(tfSingleLine)) flags |= ::Qt::TextSingleLine;
  if (aFormat.Contains(tfWordBreak)) flags |= ::Qt::TextWordWrap;
  QString text = ToQ(aFormat.Contains(tfNoPrefix) ? aText : std::u16string(aText));
  // Unless tfNoPrefix is given, an ampersand marks the letter to underline instead of being drawn.
  if (!aFormat.Contains(tfNoPrefix)) flags |= ::Qt::TextShowMnemonic;
  // Shortens the text to the mapped width before drawing; neither aText nor aRect is changed for
  // the caller.
  if (aFormat.Contains(tfEndEllipsis)) text = fm.elidedText(text, ::Qt::ElideRight, r.width());
  // Saving and restoring keeps this clip from cutting off what is drawn next with the same
  // painter.
  FPainter.save();
  FPainter.setClipRect(r);
  FPainter.drawText(r, flags, text);
  FPainter.restore();
}

void TQtCanvas::FrameRect(const TRect& aRect) {
  QStyleOptionFocusRect o;
  o.rect = Map(aRect);
  if (FWidget) {
    o.initFrom(FWidget);
    // initFrom fills in the widget's own rectangle, so the wanted one is set again after it.
    // Without a widget no frame is drawn.
    o.rect = Map(aRect);
    FWidget->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &o, &FPainter, FWidget);
  }
}

void TQtCanvas::DrawCheck(const TRect& aRect, bool aChecked) {
  QStyleOptionButton o;
  if (FWidget) o.initFrom(FWidget);
  o.rect = Map(aRect);
  // Replaces the state that initFrom took from the widget, so the mark looks enabled and shows
  // aChecked, whatever the state of the whole list.
  o.state = QStyle::State_Enabled | (aChecked ? QStyle::State_On : QStyle::State_Off);
  QStyle* style = FWidget ? FWidget->style() : QApplication::style();
  style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &o, &FPainter, FWidget);
}

// ---- TPeer ---------------------------------------------------------------------------------------

bool IsKeyboardMenu(QEvent* aEvent) {
  return static_cast<QContextMenuEvent*>(aEvent)->reason() == QContextMenuEvent::Keyboard;
}

// An event whose handling failed is used up: handed on, it would reach the
// parent widget and be handled once more (a context menu opened twice).
bool TPeerFilter::eventFilter(QObject* aWatched, QEvent* aEvent) {
  return FromLoop(&FPeer->Control, true, [&] { return FPeer->Filter(aWatched, aEvent); });
}

// Derived peers call Watch again for an inner widget, such as a viewport or a tab bar, because Qt
// delivers the events there and not to the outer widget.
TPeer::TPeer(TControl& aControl, QWidget* aWidget) : TControlPeer(aControl), FWidget(aWidget), FFilter(this) {
  Watch(aWidget);
}

namespace {
// A global rather than a function's static: it must outlive every peer, also
// those destroyed by the static destructors of a library that links this
// backend (a function's static made during a run would go before them).
std::vector<QPointer<QWidget>> GPendingWidgets;
std::vector<QPointer<QWidget>>& PendingWidgets() { return GPendingWidgets; }
}  // namespace

TPeer::~TPeer() {
  // FWidget empties itself when Qt deletes the widget together with its parent; then there is
  // nothing left to do.
  if (FWidget) {
    // The filter goes first: hiding the widget sends events, and they must not reach a peer whose
    // derived part is already destroyed.
    FWidget->removeEventFilter(&FFilter);
    FWidget->hide();
    if (ShuttingDown) {
      delete FWidget.data();
    } else {
      // The peer may be going away inside a handler of this very widget, as when a button's click
      // frees its form, so the widget has to survive until the event loop runs again. At shutdown
      // no such turn can be counted on and it is deleted at once.
      FWidget->deleteLater();
      auto& pending = PendingWidgets();
      // Entries whose widget the event loop has deleted meanwhile have become null; dropping them
      // keeps the list from growing.
      pending.erase(std::remove(pending.begin(), pending.end(), nullptr), pending.end());
      pending.push_back(FWidget);
    }
  }
}

void DeletePendingWidgets() {
  std::vector<QPointer<QWidget>> pending;
  // The list is emptied before the first delete, so that a destructor which adds to it cannot
  // disturb the loop below.
  pending.swap(PendingWidgets());
  for (const QPointer<QWidget>& widget : pending)
    if (QWidget* w = widget.data()) delete w;  // a parent deleted before takes its children along
}

// Gives null when the control has no peer or one of another kind, so callers must test the result.
TPeer* PeerOf(const TControl& aControl) { return dynamic_cast<TPeer*>(aControl.Peer()); }

void TPeer::SetFocus() {
  if (FWidget && !FWidget->hasFocus()) FWidget->setFocus(::Qt::OtherFocusReason);
}

// Handles the changes common to the controls; derived peers treat their own and pass the rest
// here. The widget must still exist. Changes without a case are ignored.
void TPeer::Apply(TChange aWhat) {
  QWidget* w = FWidget;
  switch (aWhat) {
    case chBounds: w->setGeometry(Control.Left(), Control.Top(), Control.Width(), Control.Height()); break;
    case chVisible: w->setVisible(Control.Visible()); break;
    case chEnabled: w->setEnabled(Control.Enabled()); break;
    case chFont: {
      w->setFont(ToQFont(Control.Font()));
      TColor c = Control.Font().Color();
      // The two standard text colours leave the palette alone, so the text keeps following the
      // theme.
      if (c != clWindowText && c != clBtnText) {
        QPalette p = w->palette();
        p.setColor(QPalette::WindowText, ToQColor(c));
        p.setColor(QPalette::Text, ToQColor(c));
        p.setColor(QPalette::ButtonText, ToQColor(c));
        w->setPalette(p);
      }
      break;
    }
    case chHint: w->setToolTip(ToQ(Control.Hint())); break;
    case chZOrder:
      // Raises the siblings one after another in the parent's order, so the last ends on top: for
      // A, B, C the stack becomes C over B over A. Siblings without a widget of this backend are
      // skipped.
      if (TWinControl* parent = Control.Parent())
        for (int32_t i = 0; i < parent->ControlCount(); ++i)
          if (TPeer* p = PeerOf(*parent->Controls(i)); p && p->FWidget) p->FWidget->raise();
      break;
    case chRepaint: w->update(); break;
    default: break;
  }
}

bool TPeer::Filter(QObject*, QEvent* aEvent) {
  switch (aEvent->type()) {
    case QEvent::FocusIn:
      // Tells the form which control got the focus, whether by mouse, keyboard or SetFocus. The
      // form itself is left out, and false lets the widget handle the event as usual.
      if (auto* w = dynamic_cast<TWinControl*>(&Control))
        if (TCustomForm* f = w->ParentForm(); f && f != w) f->ControlFocused(w);
      return false;
    case QEvent::ContextMenu:
      if (IsKeyboardMenu(aEvent)) return true;
      if (Control.PopupMenu()) {
        auto* e = static_cast<QContextMenuEvent*>(aEvent);
        // The event may come from an inner widget with its own origin, so the point is taken from
        // the global position and made relative to the control's widget.
        QPoint p = FWidget->mapFromGlobal(e->globalPos());
        return Control.ContextPopup({p.x(), p.y()});
      }
      return false;
    default: return false;
  }
}

namespace {

void SetFocusPolicyFor(QWidget* w, const TControl& c) {
  auto* win = dynamic_cast<const TWinControl*>(&c);
  // With TabStop the widget takes the focus by Tab and by mouse, otherwise by mouse alone. A
  // control that is not a TWinControl counts as having no tab stop.
  w->setFocusPolicy(win && win->TabStop() ? ::Qt::StrongFocus : ::Qt::ClickFocus);
}

// ---- simple kinds --------------------------------------------------------------------------------

class TPanelPeer : public TPeer {
 public:
  // A panel paints its whole area, so that one laid over other controls
  // (an expanding options panel) hides them.
  TPanelPeer(TControl& c, QWidget* parent) : TPeer(c, new QFrame(parent)) { FWidget->setAutoFillBackground(true); }
  void Apply(TChange w) override {
    auto* frame = static_cast<QFrame*>(FWidget.data());
    if (w == chStyle) {
      // The peer is made from a plain TControl, so the cast checks that there are bevels to read.
      if (auto* p = dynamic_cast<TPanel*>(&Control)) {
        // The outer bevel decides and the inner one counts only without it: outer bvNone with
        // inner bvLowered gives a sunken panel.
        TBevelCut cut = p->BevelOuter() != bvNone ? p->BevelOuter() : p->BevelInner();
        frame->setFrameShape(cut == bvNone ? QFrame::NoFrame : QFrame::Panel);
        frame->setFrameShadow(cut == bvLowered ? QFrame::Sunken : QFrame::Raised);
      }
    } else if (w == chColor) {
      // The default face colour is not written into the palette, so such a panel keeps the theme's
      // background.
      if (Control.Color() != clBtnFace) {
        frame->setAutoFillBackground(true);
        QPalette p = frame->palette();
        p.setColor(QPalette::Window, ToQColor(Control.Color()));
        frame->setPalette(p);
      }
    } else {
      TPeer::Apply(w);
    }
  }
};

// Serves controls of kind ckOther with a bare widget; TPeer's handling of bounds, visibility, font
// and the like is enough for them.
class TPlainPeer : public TPeer {
 public:
  TPlainPeer(TControl& c, QWidget* parent) : TPeer(c, new QWidget(parent)) {}
};

class TLabelPeer : public TPeer {
 public:
  TLabelPeer(TLabel& c, QWidget* parent) : TPeer(c, new QLabel(parent)), Label(c) {}
  void Apply(TChange w) override {
    auto* l = static_cast<QLabel*>(FWidget.data());
    switch (w) {
      case chText:
        // QLabel turns an ampersand into a shortcut only when it has a buddy. With one the raw
        // caption is passed; without one DisplayText is used.
        l->setText(l->buddy() && Label.ShowAccelChar() ? ToQ(Label.Caption()) : ToQ(Label.DisplayText()));
        break;
      case chAlignment: {
        ::Qt::Alignment a = Label.Alignment() == taRightJustify ? ::Qt::AlignRight
                            : Label.Alignment() == taCenter   ? ::Qt::AlignHCenter
                                                              : ::Qt::AlignLeft;
        a |= Label.Layout() == tlCenter ? ::Qt::AlignVCenter : Label.Layout() == tlBottom ? ::Qt::AlignBottom : ::Qt::AlignTop;
        l->setAlignment(a);
        break;
      }
      case chStyle: l->setWordWrap(Label.WordWrap()); break;
      default: TPeer::Apply(w);
    }
  }
  // Needs the peer of the focus control, so it has an effect only once that peer exists. The text
  // is applied again because having a buddy changes which text is shown.
  void Link() override {
    if (Label.FocusControl())
      if (TPeer* p = PeerOf(*Label.FocusControl())) {
        static_cast<QLabel*>(FWidget.data())->setBuddy(p->FWidget);
        Apply(chText);
      }
  }
  TLabel& Label;
};

class TButtonPeer : public TPeer {
 public:
  TButtonPeer(TButton& c, QWidget* parent) : TPeer(c, new QPushButton(parent)), Button(c) {
    auto* b = static_cast<QPushButton*>(FWidget.data());
    // The default button is decided by Button.Default through chStyle; Qt must not pick one by
    // itself.
    b->setAutoDefault(false);
    // FFilter as context ends the connection with the peer, so a widget still waiting for deletion
    // cannot call a button that is gone.
    QObject::connect(b, &QPushButton::clicked, &FFilter, [this] { FromLoop(&Button, [this] { Button.Click(); }); });
  }
  void Apply(TChange w) override {
    auto* b = static_cast<QPushButton*>(FWidget.data());
    if (w == chText) b->setText(ToQ(Button.Caption()));
    else if (w == chStyle) b->setDefault(Button.Default());
    else if (w == chTabStop) SetFocusPolicyFor(b, Button);
    else TPeer::Apply(w);
  }
  TButton& Button;
};

class TEditPeer : public TPeer {
 public:
  TEditPeer(TEdit& c, QWidget* parent) : TPeer(c, new QLineEdit(parent)), Edit(c) {
    auto* e = static_cast<QLineEdit*>(FWidget.data());
    // textEdited reports the user's typing but not setText, so text written by Apply does not come
    // back as input. If the user types 150 and the control holds it to 100, the comparison at the
    // end finds the difference and writes 100 into the edit.
    QObject::connect(e, &QLineEdit::textEdited, &FFilter, [this](const QString& t) {
      FromLoop(&Edit, [&] {
        {
          TSync s(*this);
          Edit.SetText(FromQ(t));
        }
        // The control may have corrected what was typed (an attached up-down
        // keeps its number in range): the edit shows the control's text.
        if (FWidget && ToQ(Edit.Text()) != t) Apply(chText);
      });
    });
  }
  void Apply(TChange w) override {
    auto* e = static_cast<QLineEdit*>(FWidget.data());
    switch (w) {
      case chText:
        // setText moves the cursor to the end and drops the selection and undo history, so equal
        // text is not written again.
        if (e->text() != ToQ(Edit.Text())) e->setText(ToQ(Edit.Text()));
        break;
      case chReadOnly: e->setReadOnly(Edit.ReadOnly()); break;
      case chAlignment:
        e->setAlignment(Edit.Alignment() == taRightJustify ? ::Qt::AlignRight
                        : Edit.Alignment() == taCenter     ? ::Qt::AlignHCenter
                                                           : ::Qt::AlignLeft);
        break;
      case chTabStop: SetFocusPolicyFor(e, Edit); break;
      case chStyle:
        // A MaxLength of 0 sets no limit here, whereas Qt would take 0 as room for no text at all.
        if (Edit.MaxLength() > 0) e->setMaxLength(Edit.MaxLength());
        break;
      default: TPeer::Apply(w);
    }
  }
  bool Filter(QObject* o, QEvent* ev) override {
    if (ev->type() == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(ev);
      // One question with VK_UP stands for both arrows. If the edit wants them, the control gets
      // the key and true keeps it from the line edit; otherwise Qt treats it as usual.
      if ((k->key() == ::Qt::Key_Up || k->key() == ::Qt::Key_Down) && Edit.WantsKey(VK_UP, {})) {
        uint16_t key = k->key() == ::Qt::Key_Up ? VK_UP : VK_DOWN;
        Edit.KeyDown(key, ShiftOf(k->modifiers()));
        return true;
      }
    }
    return TPeer::Filter(o, ev);
  }
  TEdit& Edit;
};

class TCheckBoxPeer : public TPeer {
 public:
  TCheckBoxPeer(TCheckBox& c, QWidget* parent) : TPeer(c, new QCheckBox(parent)), Box(c) {
    auto* b = static_cast<QCheckBox*>(FWidget.data());
    // clicked comes from user clicks and not from setCheckState, so Apply does not trigger it. Qt
    // has changed the mark by then, so checkState is already the new state.
    QObject::connect(b, &QCheckBox::clicked, &FFilter, [this, b] {
      FromLoop(&Box, [&] {
        TSync s(*this);
        ::Qt::CheckState st = b->checkState();
        Box.SetState(st == ::Qt::Checked ? cbChecked : st == ::Qt::PartiallyChecked ? cbGrayed : cbUnchecked);
      });
    });
  }
  void Apply(TChange w) override {
    auto* b = static_cast<QCheckBox*>(FWidget.data());
    if (w == chText) b->setText(ToQ(Box.Caption()));
    else if (w == chChecked) {
      // Decides whether the user's clicks can step through the grayed state as well.
      b->setTristate(Box.AllowGrayed());
      b->setCheckState(Box.State() == cbChecked ? ::Qt::Checked : Box.State() == cbGrayed ? ::Qt::PartiallyChecked : ::Qt::Unchecked);
    } else if (w == chTabStop) SetFocusPolicyFor(b, Box);
    else TPeer::Apply(w);
  }
  TCheckBox& Box;
};

// A group box drawn as the dialogs' layouts expect: the frame line runs
// through the middle of the caption, which sits on it, as on the Windows
// group box. Qt's own frame starts below the caption, where the first row of
// a layout made for that box already lies (at 8 points it ran through the
// first check box).
class TCaptionOnFrameGroupBox : public QGroupBox {
 public:
  using QGroupBox::QGroupBox;

 protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    // An etched line: a dark one with a light one inside it.
    const QRect frame = rect().adjusted(0, metrics.height() / 2, -1, -1);
    painter.setPen(palette().color(QPalette::Mid));
    // drawRect with a thin pen covers one pixel more than the rectangle's width and height, hence
    // the reductions. For a box of 200 by 100 and a text height of 16, the dark line runs from (0,
    // 8) to (198, 98) and the light one from (1, 9) to (199, 99), the last pixel.
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(frame.adjusted(1, 1, 0, 0));
    // Without a title the frame's top line stays unbroken.
    if (title().isEmpty()) return;
    // The ampersand is not drawn, so it is left out of the measured width: "S&ize" is measured as
    // "Size". A text 40 wide gives a field of 44, with 2 on either side, starting at x = 6.
    const QRect caption(CCaptionLeft, 0, metrics.horizontalAdvance(QString(title()).remove(u'&')) + 2 * CCaptionPad,
                        metrics.height());
    // Wipes out the frame line behind the caption, so it has to come after the frame and before
    // the text.
    painter.fillRect(caption, palette().brush(QPalette::Window));
    painter.drawItemText(caption, ::Qt::AlignCenter | ::Qt::TextShowMnemonic, palette(), isEnabled(), title(),
                         QPalette::WindowText);
  }

 private:
  static constexpr int CCaptionLeft = 6;
  static constexpr int CCaptionPad = 2;
};

class TGroupBoxPeer : public TPeer {
 public:
  TGroupBoxPeer(TControl& c, QWidget* parent) : TPeer(c, new TCaptionOnFrameGroupBox(parent)) {}
  void Apply(TChange w) override {
    if (w == chText) static_cast<QGroupBox*>(FWidget.data())->setTitle(ToQ(Control.Caption()));
    else TPeer::Apply(w);
  }
};

class TBevelPeer : public TPeer {
 public:
  TBevelPeer(TBevel& c, QWidget* parent) : TPeer(c, new QFrame(parent)), Bevel(c) {
    // A bevel may lie over other controls; this lets clicks pass through to them.
    FWidget->setAttribute(::Qt::WA_TransparentForMouseEvents);
  }
  void Apply(TChange w) override {
    auto* f = static_cast<QFrame*>(FWidget.data());
    if (w == chStyle) {
      switch (Bevel.Shape()) {
        // QFrame knows one horizontal and one vertical line, so opposite edges share a shape.
        // Shapes not listed become a box.
        case bsTopLine: case bsBottomLine: f->setFrameShape(QFrame::HLine); break;
        case bsLeftLine: case bsRightLine: f->setFrameShape(QFrame::VLine); break;
        case bsSpacer: f->setFrameShape(QFrame::NoFrame); break;
        default: f->setFrameShape(QFrame::Box); break;
      }
      f->setFrameShadow(Bevel.Style() == bsLowered ? QFrame::Sunken : QFrame::Raised);
    } else {
      TPeer::Apply(w);
    }
  }
  TBevel& Bevel;
};

class TImagePeer : public TPeer {
 public:
  TImagePeer(TImage& c, QWidget* parent) : TPeer(c, new QLabel(parent)), Image(c) {}
  void Apply(TChange w) override {
    auto* l = static_cast<QLabel*>(FWidget.data());
    if (w == chRepaint || w == chStyle) {
      // The file is read anew at each repaint or style change. An empty image clears the label,
      // and a file QPixmap cannot load gives a null pixmap, which shows nothing.
      l->setPixmap(Image.Empty() ? QPixmap() : QPixmap(ToQ(Image.PictureFile())));
      l->setScaledContents(Image.Stretch());
      l->setAlignment(Image.Center() ? ::Qt::AlignCenter : ::Qt::AlignLeft | ::Qt::AlignTop);
    } else {
      TPeer::Apply(w);
    }
  }
  TImage& Image;
};

class TSplitterWidget : public QWidget {
 public:
  TSplitterWidget(TSplitter& s, QWidget* parent) : QWidget(parent), Splitter(&s) {}
  // Global coordinates are used because the splitter itself moves during the drag; positions
  // relative to it would shift with every step.
  void mousePressEvent(QMouseEvent* e) override { Last = e->globalPosition().toPoint(); }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (!Splitter || !(e->buttons() & ::Qt::LeftButton)) return;
    QPoint p = e->globalPosition().toPoint();
    bool vertical = Splitter->Align() == alTop || Splitter->Align() == alBottom;
    // The movement since the last step, not since the press: from a press at x = 300, a move to
    // 305 passes 5 and a move on to 303 passes -2.
    int delta = vertical ? p.y() - Last.y() : p.x() - Last.x();
    if (delta != 0) {
      FromLoop(Splitter, [&] { Splitter->DragBy(delta); });
      Last = p;
    }
  }
  TSplitter* Splitter;
  QPoint Last;
};

class TSplitterPeer : public TPeer {
 public:
  TSplitterPeer(TSplitter& c, QWidget* parent) : TPeer(c, new TSplitterWidget(c, parent)), Splitter(c) {}
  ~TSplitterPeer() override {
    // The widget may outlive the control, so its pointer is cleared; mouseMoveEvent then returns
    // at once.
    if (FWidget) static_cast<TSplitterWidget*>(FWidget.data())->Splitter = nullptr;
  }
  void Apply(TChange w) override {
    if (w == chBounds) {
      // A splitter docked at the top or bottom is dragged up and down. The cursor is chosen on a
      // bounds change, so it follows the alignment when the control is laid out.
      bool vertical = Splitter.Align() == alTop || Splitter.Align() == alBottom;
      FWidget->setCursor(vertical ? ::Qt::SplitVCursor : ::Qt::SplitHCursor);
    }
    TPeer::Apply(w);
  }
  TSplitter& Splitter;
};

class TStatusBarPeer : public TPeer {
 public:
  TStatusBarPeer(TStatusBar& c, QWidget* parent) : TPeer(c, new QFrame(parent)), Bar(c) {
    auto* f = static_cast<QFrame*>(FWidget.data());
    f->setFrameShape(QFrame::StyledPanel);
    new QHBoxLayout(f);
    f->layout()->setContentsMargins(2, 0, 2, 0);
  }
  void Apply(TChange w) override {
    if (w != chItems) {
      TPeer::Apply(w);
      return;
    }
    QLayout* lay = FWidget->layout();
    // takeAt hands over the layout item but not its label, so both are deleted here. The labels
    // are rebuilt from scratch at each change of the panels.
    while (QLayoutItem* it = lay->takeAt(0)) {
      delete it->widget();
      delete it;
    }
    // The last panel stretches and its own width is ignored: with widths 80, 120 and 50, the first
    // two are fixed and the third fills what is left. Simple text is a single stretched label.
    auto add = [&](const std::u16string& text, int width, bool stretch) {
      auto* l = new QLabel(ToQ(text), FWidget);
      l->setFrameShape(QFrame::Panel);
      l->setFrameShadow(QFrame::Sunken);
      if (!stretch) l->setFixedWidth(width);
      static_cast<QHBoxLayout*>(lay)->addWidget(l, stretch ? 1 : 0);
    };
    if (Bar.SimplePanel() || Bar.PanelCount() == 0) add(Bar.SimpleText(), 0, true);
    else
      for (int32_t i = 0; i < Bar.PanelCount(); ++i)
        add(Bar.Panels(i)->Text(), Bar.Panels(i)->Width(), i == Bar.PanelCount() - 1);
  }
  TStatusBar& Bar;
};

class TProgressBarPeer : public TPeer {
 public:
  TProgressBarPeer(TProgressBar& c, QWidget* parent) : TPeer(c, new QProgressBar(parent)), Bar(c) {
    static_cast<QProgressBar*>(FWidget.data())->setTextVisible(false);
  }
  void Apply(TChange w) override {
    auto* b = static_cast<QProgressBar*>(FWidget.data());
    // QProgressBar ignores a value outside its range, so a new range has to be applied before a
    // position that needs it.
    if (w == chRange) b->setRange(Bar.Min(), Bar.Max());
    else if (w == chPosition) b->setValue(Bar.Position());
    else TPeer::Apply(w);
  }
  TProgressBar& Bar;
};

class TUpDownPeer : public TPeer {
 public:
  TUpDownPeer(TUpDown& c, QWidget* parent) : TPeer(c, new QWidget(parent)), UpDown(c) {
    auto* lay = new QVBoxLayout(FWidget);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    // The up button is added first and so lies above; with equal size policies the two share the
    // height.
    for (bool up : {true, false}) {
      auto* b = new QToolButton(FWidget);
      b->setArrowType(up ? ::Qt::UpArrow : ::Qt::DownArrow);
      // Clicking an arrow must not take the focus away from the edit the user is working in.
      b->setFocusPolicy(::Qt::NoFocus);
      // While a button is held down Qt repeats its clicked signal, and each one is a further step
      // for the control.
      b->setAutoRepeat(true);
      b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
      lay->addWidget(b);
      QObject::connect(b, &QToolButton::clicked, &FFilter,
                       [this, up] { FromLoop(&UpDown, [&] { UpDown.ClickButton(up ? btNext : btPrev); }); });
    }
    // NoFocus also makes MakePeer leave this widget's focus policy alone.
    FWidget->setFocusPolicy(::Qt::NoFocus);
  }
  TUpDown& UpDown;
};

class TRichEditPeer : public TPeer {
 public:
  TRichEditPeer(TRichEdit& c, QWidget* parent) : TPeer(c, new QTextEdit(parent)), Edit(c) {
    static_cast<QTextEdit*>(FWidget.data())->setAcceptRichText(false);
  }
  void Apply(TChange w) override {
    auto* e = static_cast<QTextEdit*>(FWidget.data());
    switch (w) {
      case chText:
      case chFormat: {
        // Text and format changes both rebuild the whole document, since the format is applied as
        // each run is inserted.
        e->clear();
        QTextCursor cur(e->document());
        // Start and Length count UTF-16 units of Edit.Text(). Text outside the runs is not
        // inserted, and a Start beyond the end of the text makes substr throw.
        for (const auto& run : Edit.Runs()) {
          QTextCharFormat f;
          f.setFontWeight(run.Format.Style.Contains(fsBold) ? QFont::Bold : QFont::Normal);
          f.setFontItalic(run.Format.Style.Contains(fsItalic));
          f.setFontUnderline(run.Format.Style.Contains(fsUnderline));
          f.setForeground(ToQColor(run.Format.Color));
          std::u16string piece = Edit.Text().substr(static_cast<size_t>(run.Start), static_cast<size_t>(run.Length));
          QString q = ToQ(piece);
          // The pairs are replaced before single returns; the other way round a pair would become
          // two line breaks. "a\r\nb\rc" becomes "a\nb\nc".
          q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
          q.replace(QChar(u'\r'), QChar(u'\n'));
          cur.insertText(q, f);
        }
        break;
      }
      case chReadOnly: e->setReadOnly(Edit.ReadOnly()); break;
      case chStyle:
        e->setVerticalScrollBarPolicy(Edit.ScrollBars() == ssVertical || Edit.ScrollBars() == ssBoth
                                          ? ::Qt::ScrollBarAlwaysOn
                                          : ::Qt::ScrollBarAsNeeded);
        e->setLineWrapMode(Edit.WordWrap() ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
        break;
      case chTabStop: SetFocusPolicyFor(e, Edit); break;
      default: TPeer::Apply(w);
    }
  }
  TRichEdit& Edit;
};

class TPageControlPeer : public TPeer {
 public:
  TPageControlPeer(TPageControl& c, QWidget* parent) : TPeer(c, new QWidget(parent)), Pages(c) {
    Tabs = new QTabBar(FWidget);
    Watch(Tabs);
    QObject::connect(Tabs, &QTabBar::currentChanged, &FFilter, [this](int index) {
      // Adding and removing tabs in Apply emits this signal too, and FSync filters that out. The
      // index is checked as well, because -1 means that no tab is left.
      if (FSync > 0 || index < 0 || index >= static_cast<int>(Shown.size())) return;
      // Tab numbers are not page numbers, as hidden pages have no tab. With pages A, B hidden and
      // C, tab 1 is Shown[1], which is C.
      TTabSheet* sheet = Shown[static_cast<size_t>(index)];
      if (sheet == Pages.ActivePage()) return;
      FromLoop(&Pages, [&] {
        Pages.SetActivePage(sheet);
        if (Pages.OnChange) Pages.OnChange(&Pages);
      });
    });
  }
  void Apply(TChange w) override {
    if (w == chItems || w == chActivePage || w == chBounds || w == chFont) {
      if (w == chBounds || w == chFont) TPeer::Apply(w);
      TSync s(*this);
      while (Tabs->count() > 0) Tabs->removeTab(0);
      // Shown is refilled together with the tabs, so that both keep the same order and length; the
      // signal handler relies on this.
      Shown.clear();
      for (int32_t i = 0; i < Pages.PageCount(); ++i)
        if (Pages.Pages(i)->TabVisible()) {
          Shown.push_back(Pages.Pages(i));
          Tabs->addTab(ToQ(Pages.Pages(i)->Caption()));
          // The tab just added is the last one, so count() - 1 is its index even when hidden pages
          // were skipped before it.
          if (Pages.Pages(i) == Pages.ActivePage()) Tabs->setCurrentIndex(Tabs->count() - 1);
        }
      Tabs->setGeometry(0, 0, Pages.Width(), Pages.TabHeight());
      return;
    }
    TPeer::Apply(w);
  }
  bool Filter(QObject* o, QEvent* e) override {
    if (o == Tabs && e->type() == QEvent::FocusIn) return TPeer::Filter(FWidget, e);
    return TPeer::Filter(o, e);
  }
  TPageControl& Pages;
  QTabBar* Tabs;
  std::vector<TTabSheet*> Shown;
};

class TTabSheetPeer : public TPeer {
 public:
  TTabSheetPeer(TTabSheet& c, QWidget* parent) : TPeer(c, new QWidget(parent)), Sheet(c) {}
  void Apply(TChange w) override {
    if (w == chText && Sheet.PageControl())
      if (TPeer* p = PeerOf(*Sheet.PageControl())) p->Apply(chItems);
    TPeer::Apply(w);
  }
  TTabSheet& Sheet;
};

}  // namespace

// ---- forms ---------------------------------------------------------------------------------------

namespace {
// Maps each form's window to its form. TFormPeer adds the entry when it is made and takes it out
// when it is destroyed.
std::map<QWidget*, TCustomForm*>& Windows() {
  static std::map<QWidget*, TCustomForm*> windows;
  return windows;
}
}  // namespace

TCustomForm* FormOfWindow(QWidget* aWindow) {
  auto it = Windows().find(aWindow);
  return it == Windows().end() ? nullptr : it->second;
}

class TFormPeer;

class TFormWindow : public QWidget {
 public:
  explicit TFormWindow(TFormPeer* aPeer) : Peer(aPeer) {}
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  TFormPeer* Peer;
};

class TFormPeer : public TPeer, public IMenuPeer {
 public:
  explicit TFormPeer(TCustomForm& f) : TPeer(f, new TFormWindow(this)), Form(f) {
    // The controls' widgets live in Client, which Container hands out as their parent, so their
    // positions do not depend on the menu bar above.
    Client = new QWidget(FWidget);
    Windows()[FWidget] = &f;
  }
  ~TFormPeer() override {
    // A modal loop still running for this form is told to end, since nothing could end it through
    // this peer afterwards. Then the window is cut off from the peer, because it may get events
    // until it is deleted.
    if (FLoop) FLoop->quit();
    if (FWidget) static_cast<TFormWindow*>(FWidget.data())->Peer = nullptr;
    Windows().erase(FWidget.data());
  }
  QWidget* Container() override { return Client; }
  void ApplyAll() override {
    Apply(chStyle);  // window flags first: setting them re-creates the window
    TPeer::ApplyAll();
  }
  int MenuHeight() const { return Bar ? Bar->sizeHint().height() : 0; }

  void Apply(TChange w) override {
    QWidget* win = FWidget;
    switch (w) {
      case chText: win->setWindowTitle(ToQ(Form.Caption())); break;
      case chBounds: {
        // Keeps Resized and Moved from writing the geometry back to the form while it is being
        // set.
        TSync s(*this);
        int mh = MenuHeight();
        // The form's Left/Top are the screen position of its client area.
        win->setGeometry(Form.Left(), Form.Top() - mh, Form.Width(), Form.Height() + mh);
        // With a form at top 100, 400 high, and a menu bar of 24, the window goes to 76 with a
        // height of 424, and the client area starts at 24 inside it.
        Client->setGeometry(0, mh, Form.Width(), Form.Height());
        if (Bar) Bar->setGeometry(0, 0, Form.Width(), mh);
        break;
      }
      case chVisible:
        if (Form.Visible()) {
          // Comes before show because Qt applies a changed modality only when the window is shown.
          win->setWindowModality(Form.Modal() ? ::Qt::ApplicationModal : ::Qt::NonModal);
          win->show();
          win->raise();
          win->activateWindow();
        } else {
          win->hide();
          // Hiding a form ends its modal loop as well, so closing it without a modal result does
          // not leave the caller waiting.
          if (FLoop) FLoop->quit();
        }
        break;
      case chModalResult:
        if (Form.ModalResult() != mrNone && FLoop) FLoop->quit();
        break;
      case chMenu:
        // The new menu is told to report here before the old one is released. The old one is
        // released only if it still reports to this peer, as another form may have taken it over.
        if (TMainMenu* m = Form.Menu()) m->SetMenuPeer(this);
        if (FLastMenu && FLastMenu != Form.Menu() && FLastMenu->MenuPeer() == this) FLastMenu->SetMenuPeer(nullptr);
        FLastMenu = Form.Menu();
        MenuChanged();
        break;
      case chStyle: {
        if (win->isVisible()) break;  // window flags only before the first show
        ::Qt::WindowFlags flags = ::Qt::Window | ::Qt::WindowTitleHint;
        if (Form.BorderIcons().Contains(biSystemMenu)) flags |= ::Qt::WindowSystemMenuHint | ::Qt::WindowCloseButtonHint;
        if (Form.BorderIcons().Contains(biMinimize)) flags |= ::Qt::WindowMinimizeButtonHint;
        if (Form.BorderIcons().Contains(biMaximize) && Form.BorderStyle() == bsSizeable) flags |= ::Qt::WindowMaximizeButtonHint;
        // A form without border drops the flags gathered so far, including its title and buttons.
        if (Form.BorderStyle() == bsNone) flags = ::Qt::Window | ::Qt::FramelessWindowHint;
        win->setWindowFlags(flags);
        const TSizeConstraints& c = Form.Constraints();
        int mh = MenuHeight();
        // The limits apply to the client area, so the menu's height is added: a minimum of 300
        // with a menu of 24 becomes 324. A limit of 0 means none, and for the maximum that is Qt's
        // largest size.
        win->setMinimumSize(c.MinWidth, c.MinHeight > 0 ? c.MinHeight + mh : 0);
        win->setMaximumSize(c.MaxWidth > 0 ? c.MaxWidth : QWIDGETSIZE_MAX,
                            c.MaxHeight > 0 ? c.MaxHeight + mh : QWIDGETSIZE_MAX);
        break;
      }
      default: TPeer::Apply(w);
    }
  }

  void MenuChanged() override {
    // However many items change in one go, a single rebuild is scheduled. It waits for the next
    // turn of the event loop, so that a handler started from the menu bar does not have its action
    // deleted under it. With FFilter as context the timer is dropped if the peer goes first.
    if (MenuPending) return;
    MenuPending = true;
    QTimer::singleShot(0, &FFilter, [this] { FromLoop(&Form, [this] { RebuildMenu(); }); });
  }

  void RebuildMenu() {
    // Cleared at the start, so that a change made during the rebuild schedules another one.
    MenuPending = false;
    TMainMenu* m = Form.Menu();
    if (!m) {
      delete Bar;
      Bar = nullptr;
    } else {
      if (!Bar) {
        Bar = new QMenuBar(FWidget);
        // The menu bar keeps the system's menu font (and so its height) when
        // the form's font changes: every property set, none inherited.
        QFont menuFont = QApplication::font("QMenuBar");
        menuFont.setResolveMask(QFont::AllPropertiesResolved);
        Bar->setFont(menuFont);
        // The action is looked up among the items the form's menu has now, so one that leads to no
        // item is ignored.
        QObject::connect(Bar, &QMenuBar::triggered, &FFilter, [this](QAction* a) {
          FromLoop(&Form, [&] {
            if (TMainMenu* menu = Form.Menu())
              if (TMenuItem* item = MenuItemOf(a, menu->Items())) item->Click();
          });
        });
      }
      Bar->clear();
      TMenuItem* root = m->Items();
      for (int32_t i = 0; i < root->Count(); ++i) {
        TMenuItem* item = root->Items(i);
        if (!item->Visible()) continue;
        // An item with children becomes a drop-down menu, one without becomes an action directly
        // on the bar. The item's pointer is stored as data so that the action can be traced back
        // to it.
        if (item->Count() > 0) {
          QMenu* sub = Bar->addMenu(ToQ(item->Caption()));
          sub->setEnabled(item->Enabled());
          sub->menuAction()->setData(QVariant::fromValue(static_cast<void*>(item)));
          FillMenu(sub, item);
        } else {
          QAction* a = Bar->addAction(ToQ(item->Caption()));
          a->setEnabled(item->Enabled());
          a->setData(QVariant::fromValue(static_cast<void*>(item)));
        }
      }
      // A child widget made after its parent was shown stays hidden until it is shown itself.
      Bar->show();
    }
    // The bar may have appeared, vanished or changed its height; the window takes up the
    // difference and the client area keeps its size.
    Apply(chBounds);
  }

  void Resized() {
    if (FSync > 0) return;
    TSync s(*this);
    int mh = MenuHeight();
    QRect g = FWidget->geometry();
    // The reverse of chBounds: a window at 76, 424 high, with a menu of 24 gives the form top 100
    // and height 400.
    Form.SetBounds(g.x(), g.y() + mh, g.width(), g.height() - mh);
    // Uses the form's size rather than the window's, since SetBounds may have settled on another
    // one.
    Client->setGeometry(0, mh, Form.Width(), Form.Height());
    if (Bar) Bar->setGeometry(0, 0, Form.Width(), mh);
  }
  void Moved() {
    if (FSync > 0) return;
    TSync s(*this);
    QRect g = FWidget->geometry();
    Form.SetBounds(g.x(), g.y() + MenuHeight(), Form.Width(), Form.Height());
  }

  TCustomForm& Form;
  QWidget* Client;
  QMenuBar* Bar = nullptr;
  QEventLoop* FLoop = nullptr;
  bool MenuPending = false;
  TMainMenu* FLastMenu = nullptr;  // the menu this peer listens to
};

void TFormWindow::closeEvent(QCloseEvent* e) {
  // Qt must not close the window by itself. The form's Close decides, and if it hides the form the
  // window follows through chVisible.
  e->ignore();
  if (Peer) FromLoop(&Peer->Form, [this] { Peer->Form.Close(); });
}

void TFormWindow::keyPressEvent(QKeyEvent* e) {
  uint16_t vk;
  // Receives the keys the focused widget left unused. vk is set only when KeyToVK returns true, so
  // the order of these tests matters. A key DialogKey fails on counts as used; an unused one goes
  // on to Qt.
  if (Peer && KeyToVK(e->key(), vk) &&
      FromLoop(&Peer->Form, true, [&] { return Peer->Form.DialogKey(vk, ShiftOf(e->modifiers())); })) {
    e->accept();
    return;
  }
  QWidget::keyPressEvent(e);
}

void TFormWindow::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (Peer) FromLoop(&Peer->Form, [this] { Peer->Resized(); });
}

void TFormWindow::moveEvent(QMoveEvent* e) {
  QWidget::moveEvent(e);
  if (Peer) FromLoop(&Peer->Form, [this] { Peer->Moved(); });
}

// Lets the code that runs a modal form store its event loop in the peer, where hiding, a modal
// result and the destructor end it. The address is valid only as long as the peer, and null means
// the form has no window of this backend.
QEventLoop** ModalLoopSlot(TCustomForm& aForm) {
  auto* p = dynamic_cast<TFormPeer*>(aForm.Peer());
  return p ? &p->FLoop : nullptr;
}

// ---- the factory ---------------------------------------------------------------------------------

std::unique_ptr<TPeer> MakePeer(TControl& c, QWidget* parent) {
  std::unique_ptr<TPeer> p;
  // The casts below are unchecked, so Kind() must match the control's real class. A form ignores
  // the parent, because its window is a top-level one.
  switch (c.Kind()) {
    case TControlKind::ckForm: p = std::make_unique<TFormPeer>(static_cast<TCustomForm&>(c)); break;
    case TControlKind::ckListView: p = MakeListViewPeer(static_cast<TCustomListView&>(c), parent); break;
    case TControlKind::ckListBox: p = MakeListBoxPeer(static_cast<TListBox&>(c), parent); break;
    case TControlKind::ckLabel: p = std::make_unique<TLabelPeer>(static_cast<TLabel&>(c), parent); break;
    case TControlKind::ckButton: p = std::make_unique<TButtonPeer>(static_cast<TButton&>(c), parent); break;
    case TControlKind::ckEdit: p = std::make_unique<TEditPeer>(static_cast<TEdit&>(c), parent); break;
    case TControlKind::ckCheckBox: p = std::make_unique<TCheckBoxPeer>(static_cast<TCheckBox&>(c), parent); break;
    case TControlKind::ckGroupBox: p = std::make_unique<TGroupBoxPeer>(c, parent); break;
    case TControlKind::ckBevel: p = std::make_unique<TBevelPeer>(static_cast<TBevel&>(c), parent); break;
    case TControlKind::ckImage: p = std::make_unique<TImagePeer>(static_cast<TImage&>(c), parent); break;
    case TControlKind::ckSplitter: p = std::make_unique<TSplitterPeer>(static_cast<TSplitter&>(c), parent); break;
    case TControlKind::ckStatusBar: p = std::make_unique<TStatusBarPeer>(static_cast<TStatusBar&>(c), parent); break;
    case TControlKind::ckProgressBar:
      p = std::make_unique<TProgressBarPeer>(static_cast<TProgressBar&>(c), parent);
      break;
    case TControlKind::ckUpDown: p = std::make_unique<TUpDownPeer>(static_cast<TUpDown&>(c), parent); break;
    case TControlKind::ckRichEdit: p = std::make_unique<TRichEditPeer>(static_cast<TRichEdit&>(c), parent); break;
    case TControlKind::ckPageControl:
      p = std::make_unique<TPageControlPeer>(static_cast<TPageControl&>(c), parent);
      break;
    case TControlKind::ckTabSheet: p = std::make_unique<TTabSheetPeer>(static_cast<TTabSheet&>(c), parent); break;
    case TControlKind::ckPanel: p = std::make_unique<TPanelPeer>(c, parent); break;
    case TControlKind::ckOther: p = std::make_unique<TPlainPeer>(c, parent); break;
  }
  // Sets the starting focus policy from TabStop, but only for widgets that take the focus at all:
  // labels, frames and the up-down keep NoFocus. Forms are left out, as their window is no stop in
  // the tab order.
  if (auto* w = dynamic_cast<TWinControl*>(&c); w && c.Kind() != TControlKind::ckForm && p->FWidget &&
                                                 p->FWidget->focusPolicy() != ::Qt::NoFocus)
    SetFocusPolicyFor(p->FWidget, *w);
  return p;
}

}  // namespace Forms::Qt
