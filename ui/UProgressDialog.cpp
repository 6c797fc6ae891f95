#include "ui/UProgressDialog.h"

#include <algorithm>

#include "platform/Locale.h"
#include "platform/Time.h"

TProgressDialog* ProgressDialog = nullptr;

namespace {

// The window appears only for work that lasts longer than this, and is
// redrawn at most once per refresh interval.
constexpr uint32_t CShowDelay = 2000;
constexpr uint32_t CRefreshInterval = 1000;

// The calls that these masks pick out return at once without looking at the
// clock: AddSegment skips it on every 16th call (counts 0, 16, 32, ...) and reads
// it on the 15 calls between; AddSegmentData skips messages and the clock on
// every 4096th call and handles both on all the others.
constexpr int32_t CSegmentMask = 16 - 1;
constexpr int32_t CSegmentDataMask = 4096 - 1;

// aNow lies after aMoment on the wrapping 32-bit tick count: the difference
// taken modulo 2^32 is positive and less than half the range. Unlike a plain
// comparison this stays right when the count wraps around during a run.
bool After(uint32_t aNow, uint32_t aMoment) {
  const uint32_t diff = aNow - aMoment;
  return diff != 0 && diff < 0x80000000u;
}

}  // namespace

TProgressDialog::TProgressDialog(Forms::TComponent* aOwner) : TForm(aOwner) {
  CreateDesign();
  FormCreate(this);
}

TProgressDialog::~TProgressDialog() {
  if (ProgressDialog == this) ProgressDialog = nullptr;
}

void TProgressDialog::CreateDesign() {
  using namespace Forms;
  SetVisible(false);
  SetCaption(u"Vesku Norvix Spell Checker");
  SetBorderIcons({});
  SetPosition(poDesktopCenter);
  TFont font;
  font.SetName(u"Tahoma");
  font.SetHeight(-11);
  SetFont(font);
  SetClientWidth(250);
  SetClientHeight(149);

  auto label = [this](int32_t aLeft, int32_t aTop, const std::u16string& aCaption) {
    auto* l = Make<TLabel>(this);
    l->SetLeft(aLeft);
    l->SetTop(aTop);
    l->SetCaption(aCaption);
    return l;
  };
  auto edit = [this](int32_t aTop) {
    auto* e = Make<TEdit>(this);
    e->SetBounds(96, aTop, 65, 21);
    e->SetReadOnly(true);
    e->SetAlignment(taRightJustify);
    e->SetTabStop(false);
    e->SetText(u"0");
    return e;
  };
  Label1 = label(8, 13, u"Segments:");
  SegmentCountEdit = edit(8);
  Label5 = label(32, 35, u"Correct:");
  CorrectEdit = edit(32);
  Label2 = label(32, 56, u"With Errors:");
  WithErrorsEdit = edit(53);
  Label3 = label(8, 80, u"Words:");
  WordCountEdit = edit(75);
  Label4 = label(32, 99, u"Unknown:");
  WordErrorEdit = edit(96);
  // The counters stand clear of their labels in any font the system gives
  // (a wider face than the design's would run "With Errors:" into its box):
  // moved right of the widest label, narrowed to stay clear of Cancel.
  int32_t labelsRight = 0;
  for (TLabel* l : {Label1, Label5, Label2, Label3, Label4}) labelsRight = std::max(labelsRight, l->Left() + l->Width());
  const int32_t left = std::max(96, labelsRight + 6);
  const int32_t width = std::max(40, std::min(65, 176 - 8 - left));
  for (TEdit* e : {SegmentCountEdit, CorrectEdit, WithErrorsEdit, WordCountEdit, WordErrorEdit})
    e->SetBounds(left, e->Top(), width, e->Height());

  CancelButton = Make<TButton>(this);
  CancelButton->SetBounds(176, 8, 65, 25);
  CancelButton->SetCaption(u"Cancel");
  CancelButton->SetTabStop(true);
  CancelButton->OnClick = [this](TObject* Sender) { CancelButtonClick(Sender); };

  MainProgressBar = Make<TProgressBar>(this);
  MainProgressBar->SetBounds(8, 123, 234, 17);
  MainProgressBar->SetRange(0, 100);
}

void TProgressDialog::FormCreate(Forms::TObject*) {
  if (!ProgressDialog) ProgressDialog = this;
  SetConstraints({Width(), Height(), Width(), Height()});
  FStartTime = FLastTime = Platform::GetTickCount() + CShowDelay;
}

void TProgressDialog::SetUserCancel(bool aValue) {
  if (aValue == FUserCancel) return;
  FUserCancel = aValue;
  if (aValue) Hide();
}

void TProgressDialog::ShowWhenDue(uint32_t aNow) {
  if (!Visible() && After(aNow, FStartTime)) Show();
}

bool TProgressDialog::AddSegment() {
  if (FUserCancel) return false;
  const int32_t n = FSegmentCount;
  FSegmentCount = n + 1;
  if ((n & CSegmentMask) == 0) return false;
  const uint32_t now = Platform::GetTickCount();
  ShowWhenDue(now);
  if (Visible() && After(now, FLastTime)) {
    FLastTime = now + CRefreshInterval;
    UpdateData();
    Forms::Application->ProcessMessages();
    return true;
  }
  return false;
}

bool TProgressDialog::AddSegmentData(bool aWithErrors, int32_t aWordCount, int32_t aWordErrorCount) {
  if (FUserCancel) return false;
  const int32_t n = FSegmentsDone;
  FSegmentsDone = n + 1;
  if (aWithErrors) ++FSegmentsWithErrors;
  FWordCount = aWordCount;
  FWordErrorCount = aWordErrorCount;
  if ((n & CSegmentDataMask) == 0) return false;
  Forms::Application->ProcessMessages();
  const uint32_t now = Platform::GetTickCount();
  ShowWhenDue(now);
  if (Visible() && After(now, FLastTime)) {
    FLastTime = now + CRefreshInterval;
    UpdateData();
    return true;
  }
  return false;
}

void TProgressDialog::UpdateData() {
  SegmentCountEdit->SetText(Platform::FormatThousands(FSegmentCount));
  CorrectEdit->SetText(Platform::FormatThousands(FSegmentsDone));
  WithErrorsEdit->SetText(Platform::FormatThousands(FSegmentsWithErrors));
  WordCountEdit->SetText(Platform::FormatThousands(FWordCount));
  WordErrorEdit->SetText(Platform::FormatThousands(FWordErrorCount));
  // In 64 bits: 100 times a count near the 32-bit limit must not overflow.
  MainProgressBar->SetPosition(
      FSegmentCount > 0 ? static_cast<int32_t>(int64_t(FSegmentsDone) * 100 / FSegmentCount) : 0);
}

void TProgressDialog::CancelButtonClick(Forms::TObject*) {
  SetUserCancel(true);
  Forms::Application->ProcessMessages();
}
