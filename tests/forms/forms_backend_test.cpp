// The scaffold every backend shares (forms/Backend.h): what each control says
// it is, the walk that makes a form's peers, the order a new peer's state is
// applied in, the echo guard, and the exception gates.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "FormsTestSupport.h"
#include "forms/Backend.h"
#include "platform/MessageBox.h"

using namespace Forms;
using FormsTest::TFormsTest;

namespace {

using FormsBackendTest = TFormsTest;

// Each control class has the kind a backend's factory switches on; classes
// derived from a control keep its kind, and plain containers are ckOther.
TEST(FormsBackend, EveryControlSaysWhatItIs) {
  auto form = std::make_unique<TForm>(nullptr);
  struct Case {
    TControl* Control;
    TControlKind Kind;
    const char* Name;
  } cases[] = {
      {form.get(), TControlKind::ckForm, "TForm"},
      {form->Make<TListView>(form.get()), TControlKind::ckListView, "TListView"},
      {form->Make<TListBox>(form.get()), TControlKind::ckListBox, "TListBox"},
      {form->Make<TLabel>(form.get()), TControlKind::ckLabel, "TLabel"},
      {form->Make<TButton>(form.get()), TControlKind::ckButton, "TButton"},
      {form->Make<TEdit>(form.get()), TControlKind::ckEdit, "TEdit"},
      {form->Make<TCheckBox>(form.get()), TControlKind::ckCheckBox, "TCheckBox"},
      {form->Make<TGroupBox>(form.get()), TControlKind::ckGroupBox, "TGroupBox"},
      {form->Make<TBevel>(form.get()), TControlKind::ckBevel, "TBevel"},
      {form->Make<TImage>(form.get()), TControlKind::ckImage, "TImage"},
      {form->Make<TSplitter>(form.get()), TControlKind::ckSplitter, "TSplitter"},
      {form->Make<TStatusBar>(form.get()), TControlKind::ckStatusBar, "TStatusBar"},
      {form->Make<TProgressBar>(form.get()), TControlKind::ckProgressBar, "TProgressBar"},
      {form->Make<TUpDown>(form.get()), TControlKind::ckUpDown, "TUpDown"},
      {form->Make<TRichEdit>(form.get()), TControlKind::ckRichEdit, "TRichEdit"},
      {form->Make<TPageControl>(form.get()), TControlKind::ckPageControl, "TPageControl"},
      {form->Make<TPanel>(form.get()), TControlKind::ckPanel, "TPanel"},
      {form->Make<TFrame>(form.get()), TControlKind::ckOther, "TFrame"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.Control->Kind(), c.Kind) << c.Name;
  auto* pages = static_cast<TPageControl*>(cases[15].Control);
  auto* sheet = form->Make<TTabSheet>(pages);
  sheet->SetPageControl(pages);
  EXPECT_EQ(sheet->Kind(), TControlKind::ckTabSheet);
}

// A backend that records what the shared walk asks of it.
struct TLog {
  std::vector<std::string> Events;
};

class TLogPeer : public TControlPeer {
 public:
  TLogPeer(TControl& aControl, TLog& aLog) : TControlPeer(aControl), FLog(aLog) {}
  void Apply(TChange aWhat) override { Applied.push_back(aWhat); }
  void ApplyAll() override {
    FLog.Events.push_back("apply " + Name());
    TControlPeer::ApplyAll();
  }
  void Link() override { FLog.Events.push_back("link " + Name()); }
  bool HasWidget() const override { return Widget; }
  std::string Name() const {
    std::u16string n = Control.Name();
    return std::string(n.begin(), n.end());
  }
  std::vector<TChange> Applied;
  bool Widget = true;

 private:
  TLog& FLog;
};

class TLogBackend : public TBackend {
 public:
  explicit TLogBackend(TLog& aLog) : FLog(aLog) {}
  std::vector<std::string> Parents;  // the parent peer each peer was made under
  void RunModal(TCustomForm&) override {}
  void ProcessMessages() override {}
  TMenuItem* Popup(TPopupMenu&, TPoint) override { return nullptr; }
  int32_t TextWidth(const TFont&, std::u16string_view aText) override { return static_cast<int32_t>(aText.size()); }
  int32_t TextHeight(const TFont&) override { return 13; }
  TColor SystemColor(uint8_t) override { return 0; }
  std::u16string ClipboardText() override { return {}; }
  void SetClipboardText(const std::u16string&) override {}
  bool InputQuery(const std::u16string&, const std::u16string&, std::u16string&) override { return false; }
  bool SelectDirectory(const std::u16string&, std::u16string&, TCustomForm*) override { return false; }
  TRect DesktopRect() override { return Rect(0, 0, 1280, 1024); }
  int32_t BitsPerPixel() override { return 32; }
  void TimersChanged() override {}
  void ReportLater(const std::exception_ptr& aError, const TObject*) override { Later.push_back(aError); }
  std::vector<std::exception_ptr> Later;

 protected:
  std::unique_ptr<TControlPeer> MakePeer(TControl& aControl, TControlPeer* aParent) override {
    auto p = std::make_unique<TLogPeer>(aControl, FLog);
    FLog.Events.push_back("make " + p->Name() + " under " +
                          (aParent ? static_cast<TLogPeer*>(aParent)->Name() : std::string("-")));
    return p;
  }
  void ChildrenMade(TWinControl& aParent) override {
    std::u16string n = aParent.Name();
    FLog.Events.push_back("children of " + std::string(n.begin(), n.end()));
  }

 private:
  TLog& FLog;
};

template <class T>
T* Named(TComponent& aOwner, TWinControl* aParent, const char16_t* aName) {
  T* c = aOwner.Make<T>(aParent);
  c->SetName(aName);
  return c;
}

// Parents are made before their children, each peer's state is applied once
// its children have theirs, links come when the whole tree has peers, and a
// control added later gets its peer under its parent's, not before.
TEST_F(FormsBackendTest, WalkMakesParentsFirstAppliesChildrenFirstAndLinksLast) {
  TLog log;
  TLogBackend backend(log);
  auto form = std::make_unique<TForm>(nullptr);
  form->SetName(u"form");
  TPanel* panel = Named<TPanel>(*form, form.get(), u"panel");
  Named<TButton>(*form, panel, u"ok");
  Named<TLabel>(*form, form.get(), u"caption");
  backend.CreatePeers(*form);
  EXPECT_EQ(log.Events, (std::vector<std::string>{
                            "make form under -", "make panel under form", "make ok under panel", "apply ok",
                            "children of panel", "apply panel", "make caption under form", "apply caption",
                            "children of form", "apply form", "link form", "link panel", "link ok", "link caption"}));

  log.Events.clear();
  backend.CreatePeers(*form);  // every control has its peer already: nothing new
  EXPECT_TRUE(log.Events.empty());

  auto* orphan = form->Make<TEdit>(nullptr);
  orphan->SetName(u"orphan");
  backend.CreatePeer(*orphan);  // no parent, so no parent peer
  EXPECT_TRUE(log.Events.empty());
  TEdit* late = Named<TEdit>(*form, nullptr, u"late");
  late->SetParent(panel);  // headless application: no backend installed, no peer yet
  backend.CreatePeer(*late);
  EXPECT_EQ(log.Events, (std::vector<std::string>{"make late under panel", "apply late", "link late"}));
}

// The font comes first (sizes depend on it) and the visibility last (a widget
// shows when complete); every kind of state is applied exactly once.
TEST_F(FormsBackendTest, ApplyAllGivesEveryStateOnceFontFirstVisibleLast) {
  TLog log;
  TLogBackend backend(log);
  auto form = std::make_unique<TForm>(nullptr);
  backend.CreatePeers(*form);
  auto* peer = dynamic_cast<TLogPeer*>(form->Peer());
  ASSERT_NE(peer, nullptr);
  const std::vector<TChange>& applied = peer->Applied;
  ASSERT_FALSE(applied.empty());
  EXPECT_EQ(applied.front(), chFont);
  EXPECT_EQ(applied.back(), chVisible);
  for (TChange c : {chBounds, chEnabled, chText, chItems, chSelection, chItemIndex, chMenu, chTabStop})
    EXPECT_EQ(FormsTest::Count(applied, c), 1) << int(c);
  for (TChange c : {chModalResult, chZOrder, chRepaint}) EXPECT_EQ(FormsTest::Count(applied, c), 0) << int(c);
}

// A change the peer itself pushes into its control (inside TSync) is not
// echoed back, nor is one made after the widget has gone.
TEST_F(FormsBackendTest, PeerIgnoresItsOwnInputAndAGoneWidget) {
  TLog log;
  TLogBackend backend(log);
  auto form = std::make_unique<TForm>(nullptr);
  TEdit* edit = Named<TEdit>(*form, form.get(), u"edit");
  backend.CreatePeers(*form);
  auto* peer = dynamic_cast<TLogPeer*>(edit->Peer());
  ASSERT_NE(peer, nullptr);
  peer->Applied.clear();
  {
    TControlPeer::TSync sync(*peer);
    edit->SetText(u"typed");
  }
  EXPECT_TRUE(peer->Applied.empty());
  edit->SetText(u"by code");
  EXPECT_EQ(peer->Applied, std::vector<TChange>{chText});
  peer->Widget = false;
  peer->Applied.clear();
  edit->SetText(u"after the widget");
  EXPECT_TRUE(peer->Applied.empty());
}

// The gates: an error of a call from the event loop is shown by the error
// report and never escapes (the result is the failed value); an error while
// painting goes to the backend's ReportLater instead of a message box.
TEST_F(FormsBackendTest, GatesReportErrorsAndLetNothingEscape) {
  std::vector<std::u16string> shown;
  Platform::TMessageBoxSink oldSink =
      Platform::SetMessageBoxSink([&](const std::u16string& aText, const std::u16string&, uint32_t) {
        shown.push_back(aText);
        return Platform::IDOK;
      });
  TLog log;
  auto* backend = new TLogBackend(log);
  std::unique_ptr<IBackend> previous = Application->SetBackend(std::unique_ptr<IBackend>(backend));
  auto fail = []() -> int { throw std::runtime_error("handler failed"); };

  EXPECT_EQ(FromLoop(nullptr, -1, fail), -1);
  EXPECT_EQ(FromLoop(nullptr, -1, [] { return 7; }), 7);
  FromLoop(nullptr, [&] { fail(); });
  EXPECT_EQ(shown.size(), 2u);
  if (!shown.empty()) {
    EXPECT_EQ(shown[0], u"handler failed");
  }

  EXPECT_EQ(FromPainting(nullptr, -1, fail), -1);
  FromPainting(nullptr, [&] { fail(); });
  EXPECT_EQ(shown.size(), 2u);  // nothing shown inside the paint
  EXPECT_EQ(backend->Later.size(), 2u);

  Application->SetBackend(std::move(previous));
  Platform::SetMessageBoxSink(oldSink);
}

}  // namespace
