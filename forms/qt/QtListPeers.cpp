// Widget peers of list views and list boxes. The widgets only show the
// controls' state and pass input on: selection rules, focus, type-ahead and
// drawing all run in the controls.
#include <QAbstractTableModel>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QTreeView>

#include "forms/qt/QtCommon.h"

namespace Forms::Qt {

namespace {

// Gives a list view and a list box their Qt widgets and keeps the two sides in step. State goes
// down through Apply, which copies the named change into the widget, mostly inside a TSync so that
// the signals this raises are not taken for user input. Mouse, key, scroll and header events go
// up: widget overrides and signal handlers call the control through FromLoop. The list view reads
// its rows live through a model and lets the control paint them, while the list box holds copies
// of its strings. A widget may outlive its peer, so the peers' destructors clear the widget's Peer
// pointer.
TMouseButton ButtonOf(::Qt::MouseButton b) {
  return b == ::Qt::RightButton ? mbRight : b == ::Qt::MiddleButton ? mbMiddle : mbLeft;
}

// ---- list view -----------------------------------------------------------------------------------

class TListModel : public QAbstractTableModel {
 public:
  explicit TListModel(TCustomListView& v) : View(v) {}
  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : View.ItemCount(); }
  int columnCount(const QModelIndex& parent) const override {
    // A view without columns still reports one, so that its rows have a cell Qt can lay out.
    return parent.isValid() ? 0 : std::max(1, View.ColumnCount());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    return FromPainting(&View, QVariant(), [&] { return Data(index, role); });
  }
  QVariant Data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == ::Qt::DisplayRole) {
      TListItem* item = View.Item(index.row());
      if (!item) return {};
      if (index.column() == 0) return ToQ(item->Caption());
      // Column 0 is the caption, so column 2 reads subitem 1. An item may carry fewer subitems
      // than the view has columns; a missing one reads as empty text.
      size_t sub = static_cast<size_t>(index.column() - 1);
      return sub < item->SubItems().size() ? ToQ(item->SubItems()[sub]) : QString();
    }
    if (role == ::Qt::CheckStateRole && View.Checkboxes() && index.column() == 0)
      return View.Checked(index.row()) ? ::Qt::Checked : ::Qt::Unchecked;
    return {};
  }
  QVariant headerData(int section, ::Qt::Orientation o, int role) const override {
    // A view without columns still has section 0 in the model; 0 >= 0 returns here, before
    // View.Columns is asked for a column that does not exist.
    if (o != ::Qt::Horizontal || section >= View.ColumnCount()) return {};
    if (role == ::Qt::DisplayRole) return ToQ(View.Columns(section)->Caption());
    if (role == ::Qt::TextAlignmentRole)
      return static_cast<int>(View.Columns(section)->Alignment() == taRightJustify ? ::Qt::AlignRight | ::Qt::AlignVCenter
                                                                                   : ::Qt::AlignLeft | ::Qt::AlignVCenter);
    return {};
  }
  // Nothing happens between the two calls because the model keeps no rows of its own. The pair
  // makes Qt read the counts again and forget its selection and current row.
  void Reset() {
    beginResetModel();
    endResetModel();
  }
  TCustomListView& View;
};

class TRowDelegate : public QStyledItemDelegate {
 public:
  explicit TRowDelegate(TCustomListView& v) : View(v) {}
  // Qt takes its row height from here, so it agrees with the height UpdateMetrics gave the
  // control. The width does not matter, as ApplyColumns sizes the sections.
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return QSize(10, View.RowHeight()); }
  TCustomListView& View;
};

class TListViewPeer;

class TListViewWidget : public QTreeView {
 public:
  TListViewWidget(TListViewPeer* p, QWidget* parent) : QTreeView(parent), Peer(p) {}
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent*) override {}
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool viewportEvent(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool Key(QKeyEvent* e);
  TListViewPeer* Peer;
};

class TListViewPeer : public TPeer {
 public:
  TListViewPeer(TCustomListView& v, QWidget* parent)
      : TPeer(v, new TListViewWidget(this, parent)), View(v), Model(v), Delegate(v) {
    auto* w = Tree();
    w->setModel(&Model);
    w->setItemDelegate(&Delegate);
    w->setRootIsDecorated(false);
    w->setUniformRowHeights(true);
    w->setItemsExpandable(false);
    w->setSelectionMode(QAbstractItemView::ExtendedSelection);
    w->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Scrolling by item makes the scroll bar's value a row number, which is what TopItem and
    // SetTopItem exchange with it. In pixel mode the same numbers would mean pixels.
    w->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    w->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    w->setAllColumnsShowFocus(true);
    w->setMouseTracking(true);
    w->viewport()->setMouseTracking(true);
    w->header()->setStretchLastSection(false);
    w->header()->setSectionsMovable(false);
    w->header()->setSectionsClickable(true);
    w->header()->setSectionResizeMode(QHeaderView::Interactive);
    Watch(w->viewport());
    // FFilter is the context object of these connections, so they end with the peer even while the
    // widget waits for its deferred deletion.
    QObject::connect(w->verticalScrollBar(), &QScrollBar::valueChanged, &FFilter, [this](int v) {
      if (FSync > 0) return;
      TSync s(*this);
      FromLoop(&View, [&] { View.SetTopItem(v); });
    });
    QObject::connect(w->header(), &QHeaderView::sectionResized, &FFilter, [this](int i, int, int size) {
      // ApplyColumns raises this signal too; without the test its widths would come back as if the
      // user had dragged them.
      if (FSync > 0) return;
      FromLoop(&View, [&] { View.UserResizedColumn(i, size); });
    });
    QObject::connect(w->header(), &QHeaderView::sectionClicked, &FFilter,
                     [this](int i) { FromLoop(&View, [&] { View.ColumnClick(i); }); });
    QObject::connect(w->header(), &QHeaderView::sectionHandleDoubleClicked, &FFilter,
                     [this](int i) { FromLoop(&View, [&] { View.DividerDoubleClick(i); }); });
  }
  ~TListViewPeer() override {
    // FWidget is null when Qt has already destroyed the widget along with its parent. Otherwise
    // the widget is deleted after Model and Delegate, which are members of this peer, so it must
    // let go of both here; the cleared Peer makes events that still arrive do nothing.
    if (FWidget) {
      Tree()->Peer = nullptr;
      Tree()->setModel(nullptr);
      Tree()->setItemDelegate(nullptr);
    }
  }
  TListViewWidget* Tree() const { return static_cast<TListViewWidget*>(FWidget.data()); }

  void Apply(TChange w) override {
    TListViewWidget* t = Tree();
    switch (w) {
      case chItems:
      case chItemCount: {
        TSync s(*this);
        // The reset comes first because it clears Qt's selection and current row; the steps after
        // it put both back, together with the column widths and the scroll position.
        Model.Reset();
        ApplyColumns();
        ApplySelection();
        ApplyCurrent();
        t->verticalScrollBar()->setValue(View.TopItem());
        break;
      }
      case chColumns: {
        TSync s(*this);
        // A different number of columns changes the shape of the table and needs a reset. With the
        // same number it is enough to announce new captions and alignments.
        if (Model.columnCount({}) != t->header()->count()) Model.Reset();
        else emit Model.headerDataChanged(::Qt::Horizontal, 0, Model.columnCount({}) - 1);
        ApplyColumns();
        break;
      }
      case chSelection: ApplySelection(); break;
      case chItemIndex: ApplyCurrent(); break;
      case chTopItem: {
        TSync s(*this);
        t->verticalScrollBar()->setValue(View.TopItem());
        break;
      }
      case chChecked: case chRepaint: t->viewport()->update(); break;
      case chStyle:
        t->setHeaderHidden(!View.ShowColumnHeaders());
        UpdateMetrics();
        t->viewport()->update();
        break;
      case chFont:
        TPeer::Apply(w);
        UpdateMetrics();
        break;
      case chBounds:
        TPeer::Apply(w);
        UpdateMetrics();
        break;
      default: TPeer::Apply(w);
    }
  }

  void ApplyColumns() {
    TSync s(*this);
    for (int32_t i = 0; i < View.ColumnCount(); ++i) Tree()->header()->resizeSection(i, View.Columns(i)->Width());
  }

  void ApplySelection() {
    TSync s(*this);
    QItemSelection sel;
    // Gathers neighbouring selected rows into one range, so that a long selection stays a short
    // list. With rows 2, 3, 4 and 7 selected, i = 2 and j runs to 4, giving 2 to 4; the search
    // from 5 finds 7, giving 7 to 7; the search from 8 returns a negative number and ends the
    // loop. Selected must answer false for the row after the last one.
    for (int32_t i = View.NextSelected(0); i >= 0;) {
      int32_t j = i;
      while (View.Selected(j + 1)) ++j;
      sel.select(Model.index(i, 0), Model.index(j, Model.columnCount({}) - 1));
      i = View.NextSelected(j + 1);
    }
    Tree()->selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect);
    Tree()->viewport()->update();
  }

  void ApplyCurrent() {
    TSync s(*this);
    int32_t f = View.ItemFocused();
    // NoUpdate moves the current row and leaves the selection as ApplySelection set it.
    if (f >= 0) Tree()->selectionModel()->setCurrentIndex(Model.index(f, 0), QItemSelectionModel::NoUpdate);
    else Tree()->selectionModel()->clearCurrentIndex();
    Tree()->viewport()->update();
  }

  void UpdateMetrics() {
    TListViewWidget* t = Tree();
    QFontMetrics fm(ToQFont(View.Font()));
    // A font 13 pixels high gives rows of 17, raised to 18 when the view has check boxes.
    int rh = fm.height() + 4;
    if (View.Checkboxes()) rh = std::max(rh, 18);
    int hh = t->isHeaderHidden() ? 0 : t->header()->sizeHint().height();
    int oldRh = View.RowHeight();
    // The control counts the header as part of its height, whereas Qt's viewport begins below it:
    // a viewport of 200 and a header of 24 are passed as 224.
    View.SetMetrics(rh, hh, t->viewport()->width(), t->viewport()->height() + hh);
    // With uniform row heights Qt keeps the height it measured, so a new one needs a fresh layout.
    if (oldRh != rh) t->doItemsLayout();
  }

  // Control coordinates of a viewport point: relative to the row under it,
  // so that they agree with the rows' rectangles the control computes.
  TPoint ToControl(QPoint p) const {
    TListViewWidget* t = Tree();
    int x = p.x() + t->header()->offset();
    QModelIndex idx = t->indexAt(p);
    if (idx.isValid()) {
      QRect r = t->visualRect(idx);
      // Carries over the distance from the row's top. If Qt shows the row at 40 and the control
      // has it at 57, a point at y = 45 becomes 57 + 5 = 62.
      return {x, View.ItemRect(idx.row()).Top + (p.y() - r.top())};
    }
    // Below the last row (or above the first): past the rows.
    return {x, p.y() < 0 ? -1 : View.ItemRect(View.ItemCount()).Top + 1 + p.y()};
  }

  void DrawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) {
    int row = index.row();
    TRect r = View.ItemRect(row);
    // The reverse of ToControl. For a row at 57 in the control and at 40 in Qt the offset is -17,
    // so what PaintRow draws at 57 lands at 40; the header's offset shifts it sideways in the same
    // way.
    QPoint offset(-Tree()->header()->offset(), option.rect.top() - r.Top);
    TQtCanvas canvas(*painter, offset, Tree()->viewport(), View.Font());
    View.PaintRow(canvas, row);
  }

  bool Filter(QObject* o, QEvent* e) override {
    // A menu event made from the keyboard stops here, since the menu key itself goes to the
    // control as VK_APPS through keyPressEvent.
    if (e->type() == QEvent::ContextMenu && IsKeyboardMenu(e)) return true;
    if (e->type() == QEvent::ContextMenu && o == Tree()->viewport() && View.PopupMenu()) {
      auto* c = static_cast<QContextMenuEvent*>(e);
      TPoint p = ToControl(c->pos());
      return View.ContextPopup(p);
    }
    return TPeer::Filter(o, e);
  }

  TCustomListView& View;
  TListModel Model;
  TRowDelegate Delegate;
};

void TListViewWidget::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // The base drawRow is not called, so the row shows what the control's PaintRow draws and nothing
  // of Qt's own. Without a peer the row stays unpainted.
  if (Peer)
    FromPainting(&Peer->View, true, [&] {
      Peer->DrawRow(painter, option, index);
      return true;
    });
}

void TListViewWidget::mousePressEvent(QMouseEvent* e) {
  if (!Peer) return;
  FromLoop(&Peer->View, [&] {
    TPoint p = Peer->ToControl(e->position().toPoint());
    Peer->View.MouseDown(ButtonOf(e->button()), ShiftOf(e->modifiers()), p.X, p.Y);
  });
}

void TListViewWidget::mouseDoubleClickEvent(QMouseEvent* e) {
  if (!Peer) return;
  // Qt sends a double click in place of the second press, so the control first gets that press.
  // Handling it may destroy the peer, which is why Peer is tested again before DblClick.
  mousePressEvent(e);
  if (e->button() == ::Qt::LeftButton && Peer) FromLoop(&Peer->View, [this] { Peer->View.DblClick(); });
}

void TListViewWidget::mouseMoveEvent(QMouseEvent* e) {
  if (!Peer) return;
  FromLoop(&Peer->View, [&] {
    TPoint p = Peer->ToControl(e->position().toPoint());
    Peer->View.MouseMove(ShiftOf(e->modifiers()), p.X, p.Y);
  });
}

void TListViewWidget::keyPressEvent(QKeyEvent* e) {
  if (!Peer) return e->ignore();
  if (FromLoop(&Peer->View, true, [&] { return Key(e); })) {  // a failed key counts as used
    e->accept();
    return;
  }
  e->ignore();
}

// True when the view used the key.
bool TListViewWidget::Key(QKeyEvent* e) {
  uint16_t vk;
  TShiftState shift = ShiftOf(e->modifiers());
  // Tab, Return and Escape are not offered to the view, and their text is not printable, so the
  // event ends up ignored. Qt then hands it to the parent widgets, up to the form's window, where
  // DialogKey gets it.
  if (KeyToVK(e->key(), vk) && vk != VK_TAB && vk != VK_RETURN && vk != VK_ESCAPE) {
    uint16_t key = vk;
    if (Peer->View.KeyDown(key, shift)) return true;
  }
  QString text = e->text();
  // Reached when KeyDown did not use the key. Just one printable UTF-16 unit counts as typing: a
  // character that needs two units, or text typed with Ctrl or Alt, is left unused.
  return text.size() == 1 && text[0].isPrint() && !shift.Contains(ssCtrl) && !shift.Contains(ssAlt) &&
         Peer->View.KeyPress(static_cast<char16_t>(text[0].unicode()));
}

bool TListViewWidget::viewportEvent(QEvent* e) {
  if (e->type() == QEvent::ToolTip && Peer) {
    auto* h = static_cast<QHelpEvent*>(e);
    QModelIndex idx = indexAt(h->pos());
    std::u16string tip = idx.isValid() ? FromLoop(&Peer->View, std::u16string(), [&] { return Peer->View.InfoTip(idx.row()); })
                                       : std::u16string();
    if (tip.empty()) QToolTip::hideText();
    else QToolTip::showText(h->globalPos(), ToQ(tip), viewport());
    return true;
  }
  return QTreeView::viewportEvent(e);
}

void TListViewWidget::resizeEvent(QResizeEvent* e) {
  QTreeView::resizeEvent(e);
  // Follows the base call, so that the viewport already has its new size when it is measured.
  if (Peer) FromLoop(&Peer->View, [this] { Peer->UpdateMetrics(); });
}

// ---- list box ------------------------------------------------------------------------------------

class TListBoxPeer;

class TListBoxWidget : public QListWidget {
 public:
  TListBoxWidget(TListBoxPeer* p, QWidget* parent) : QListWidget(parent), Peer(p) {}
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent*) override {}
  void mouseMoveEvent(QMouseEvent*) override {}
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  TListBoxPeer* Peer;
};

class TListBoxPeer : public TPeer {
 public:
  TListBoxPeer(TListBox& b, QWidget* parent) : TPeer(b, new TListBoxWidget(this, parent)), Box(b) {
    List()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Watch(List()->viewport());
  }
  ~TListBoxPeer() override {
    // The widget may still get events before it is deleted; a null Peer makes its handlers return
    // at once. The items belong to the widget itself, so nothing else has to be detached.
    if (FWidget) List()->Peer = nullptr;
  }
  TListBoxWidget* List() const { return static_cast<TListBoxWidget*>(FWidget.data()); }
  void Apply(TChange w) override {
    TListBoxWidget* l = List();
    switch (w) {
      case chItems: {
        TSync s(*this);
        l->clear();
        for (int32_t i = 0; i < Box.Count(); ++i) l->addItem(ToQ(Box.Items().Strings(i)));
        ApplySelection();
        ApplyCurrent();
        break;
      }
      case chSelection: ApplySelection(); break;
      case chItemIndex: ApplyCurrent(); break;
      case chTopItem:
        if (QListWidgetItem* it = l->item(Box.TopIndex())) l->scrollToItem(it, QAbstractItemView::PositionAtTop);
        break;
      default: TPeer::Apply(w);
    }
  }
  void ApplySelection() {
    TSync s(*this);
    QListWidget* l = List();
    QItemSelection sel;
    for (int32_t i = 0; i < Box.Count(); ++i)
      if (Box.Selected(i)) sel.select(l->model()->index(i, 0), l->model()->index(i, 0));
    l->selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect);
  }
  void ApplyCurrent() {
    TSync s(*this);
    QListWidget* l = List();
    int32_t i = Box.ItemIndex();
    if (i >= 0) {
      l->selectionModel()->setCurrentIndex(l->model()->index(i, 0), QItemSelectionModel::NoUpdate);
      l->scrollToItem(l->item(i));
    } else {
      l->selectionModel()->clearCurrentIndex();
    }
  }
  bool Filter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::ContextMenu && IsKeyboardMenu(e)) return true;
    if (e->type() == QEvent::ContextMenu && o == List()->viewport() && Box.PopupMenu()) {
      auto* c = static_cast<QContextMenuEvent*>(e);
      // The event's own position is relative to the viewport. Going through global coordinates
      // makes it relative to the whole widget, frame included.
      QPoint p = List()->mapFromGlobal(c->globalPos());
      return Box.ContextPopup({p.x(), p.y()});
    }
    return TPeer::Filter(o, e);
  }
  TListBox& Box;
};

void TListBoxWidget::mousePressEvent(QMouseEvent* e) {
  if (!Peer) return;
  QListWidgetItem* it = itemAt(e->position().toPoint());
  // A press beside the items, such as below the last one, changes nothing.
  if (!it) return;
  FromLoop(&Peer->Box, [&] {
    if (e->button() == ::Qt::LeftButton) Peer->Box.ClickItem(row(it), ShiftOf(e->modifiers()));
    // A right click on an unselected row selects it as a plain click would, without the modifiers.
    // On a selected row the selection stays, so a menu opened there can apply to several rows.
    if (e->button() == ::Qt::RightButton && !Peer->Box.Selected(row(it))) Peer->Box.ClickItem(row(it), {});
  });
}

void TListBoxWidget::mouseDoubleClickEvent(QMouseEvent* e) {
  if (!Peer) return;
  // Unlike the list view, this does not repeat the press: the first press of the pair has already
  // gone through mousePressEvent.
  if (e->button() == ::Qt::LeftButton) FromLoop(&Peer->Box, [this] { Peer->Box.DblClick(); });
}

void TListBoxWidget::keyPressEvent(QKeyEvent* e) {
  if (!Peer) return e->ignore();
  const bool used = FromLoop(&Peer->Box, true, [&] {
    uint16_t vk;
    TShiftState shift = ShiftOf(e->modifiers());
    if (KeyToVK(e->key(), vk) && vk != VK_TAB && vk != VK_RETURN && vk != VK_ESCAPE) {
      uint16_t key = vk;
      if (Peer->Box.KeyDown(key, shift)) return true;
    }
    QString text = e->text();
    return text.size() == 1 && text[0].isPrint() && !shift.Contains(ssCtrl) && !shift.Contains(ssAlt) &&
           Peer->Box.KeyPress(static_cast<char16_t>(text[0].unicode()));
  });
  if (used) e->accept();
  else e->ignore();
}

}  // namespace

std::unique_ptr<TPeer> MakeListViewPeer(TCustomListView& aView, QWidget* aParent) {
  return std::make_unique<TListViewPeer>(aView, aParent);
}

std::unique_ptr<TPeer> MakeListBoxPeer(TListBox& aBox, QWidget* aParent) {
  return std::make_unique<TListBoxPeer>(aBox, aParent);
}

}  // namespace Forms::Qt
