/*
 * Lays out the About window and fills it with facts about one module and the computer.
 * Construction only creates the controls with placeholder captions; the real texts arrive when
 * OnCreate fires and FormCreate reads the module's version information and queries the platform
 * layer. The module's path travels through the static FFileName, which ExecuteDialog sets before
 * it creates the dialog, so it must be in place before FormCreate runs. Turning raw facts into
 * display text is left to free functions such as AboutVersionText and ProcessorText. The system
 * information program is looked up separately, when its button is clicked.
 */
#include "ui/UBaseAboutBox.h"

#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Settings.h"
#include "platform/Shell.h"

namespace Vesku::Common {

// Static, so one value is shared with the derived dialogs too. It keeps the last path after a
// window closes; ExecuteDialog overwrites it on each call, even with an empty string.
std::string TBaseAboutDialog::FFileName;

// Programs that show the computer's hardware and system facts, in order of
// preference.
const std::vector<std::string> CSystemInfoPrograms = {"hardinfo", "gnome-system-monitor", "kinfocenter"};

// A configured path wins and is returned as it stands, with no check that the file exists.
// Otherwise the folder is probed in list order: for "/usr/bin", "/usr/bin/hardinfo" is tried
// before "/usr/bin/gnome-system-monitor".
std::string FindSystemInfoProgram(const std::string& aSystemFolder) {
  const auto configured =
      Platform::ReadSettingString(Platform::TSettingsRoot::LocalMachine, CSystemInfoKey, CSystemInfoPathValue);
  // A setting that is present but empty counts as not set, so the folder search still runs.
  if (configured && !configured->empty()) return Platform::ToUtf8(*configured);
  const std::string folder = Platform::IncludeTrailingPathDelimiter(aSystemFolder);
  // Without a folder the bare program names would be tested against the current directory.
  if (folder.empty()) return {};
  for (const std::string& name : CSystemInfoPrograms)
    if (Platform::FileExists(folder + name)) return folder + name;
  return {};
}

TBaseAboutDialog::TBaseAboutDialog(Forms::TComponent* aOwner) : TForm(aOwner) {
  CreateDesign();
  // FormCreate is virtual and is called when the event fires, so a derived override is reached. A
  // direct call from this constructor would run the base version, before the derived controls
  // exist.
  OnCreate = [this](Forms::TObject* Sender) { FormCreate(Sender); };
}

void TBaseAboutDialog::Execute(Forms::TComponent* aOwner, uint32_t aOptions, const std::string& aFileName) {
  ExecuteDialog<TBaseAboutDialog>(aOwner, aOptions, aFileName);
}

void TBaseAboutDialog::CreateDesign() {
  using namespace Forms;
  SetVisible(false);
  SetCaption(u"About");
  SetBorderStyle(bsDialog);
  SetBorderIcons({biSystemMenu});
  SetPosition(poOwnerFormCenter);
  SetClientWidth(402);
  SetClientHeight(350);

  IconPanel = Make<TPanel>(this);
  IconPanel->SetBounds(8, 8, 48, 48);
  IconPanel->SetBevelOuter(bvLowered);
  ProgramIcon = Make<TImage>(IconPanel);
  ProgramIcon->SetBounds(8, 8, 32, 32);
  ProgramIcon->SetCenter(true);

  Logo = Make<TLabel>(this);
  Logo->SetLeft(64);
  Logo->SetTop(0);
  TFont logoFont;
  logoFont.SetName(u"Times New Roman");
  logoFont.SetHeight(-40);
  logoFont.SetColor(clBlue);
  Logo->SetFont(logoFont);
  Logo->SetCaption(u"Vesku");

  ProductName = Make<TLabel>(this);
  // The fixed height ends at 46 + 72 = 118, just above the version label at 120, so a wrapped
  // title cannot push into it.
  ProductName->SetAutoSize(false);
  // Room for two lines: a long title wraps at the window's edge.
  ProductName->SetBounds(64, 46, 330, 72);
  ProductName->SetWordWrap(true);
  // The title comes from the module or the application; an "&" in it must show as itself, not as
  // an accelerator mark.
  ProductName->SetShowAccelChar(false);
  TFont titleFont;
  titleFont.SetName(u"Tahoma");
  titleFont.SetHeight(-29);
  ProductName->SetFont(titleFont);
  ProductName->SetCaption(u"Title");

  Version = Make<TLabel>(this);
  Version->SetLeft(64);
  Version->SetTop(120);
  Version->SetCaption(CAboutVersionFormat);

  Copyright = Make<TLabel>(this);
  Copyright->SetLeft(64);
  Copyright->SetTop(138);
  Copyright->SetShowAccelChar(false);
  Copyright->SetCaption(CAboutCopyrightNotice);

  // 8 + 386 = 394 leaves an 8 pixel margin in the 402 wide client area, the same as on the left.
  // InfoPageControl uses the same left edge and width.
  Bevel1 = Make<TBevel>(this);
  Bevel1->SetBounds(8, 158, 386, 2);
  Bevel1->SetShape(bsTopLine);

  InfoPageControl = Make<TPageControl>(this);
  InfoPageControl->SetBounds(8, 164, 386, 146);

  SystemSheet = Make<TTabSheet>(InfoPageControl);
  SystemSheet->SetPageControl(InfoPageControl);
  SystemSheet->SetCaption(u"System Info");
  auto label = [this](TWinControl* aParent, int32_t aLeft, int32_t aTop, const std::u16string& aCaption) {
    auto* l = Make<TLabel>(aParent);
    l->SetLeft(aLeft);
    l->SetTop(aTop);
    l->SetShowAccelChar(false);
    l->SetCaption(aCaption);
    return l;
  };
  // Values are right-aligned in fixed columns.
  auto value = [&](int32_t aRight, int32_t aTop) {
    // Created through label, then given a fixed width: right alignment needs a box that does not
    // shrink to its text.
    auto* l = label(SystemSheet, aRight - 96, aTop, u"0");
    l->SetAutoSize(false);
    l->SetBounds(aRight - 96, aTop, 96, 16);
    l->SetAlignment(taRightJustify);
    return l;
  };
  ProcessorLabel = label(SystemSheet, 8, 6, u"Processor");
  WinVerLabel = label(SystemSheet, 8, 22, u"System");
  // Right edges of the two columns. With 96 pixel boxes, Total spans 166 to 262 and Available 270
  // to 366, so they stay 8 pixels apart.
  constexpr int32_t totalRight = 262, availRight = 366;
  TotalHeaderLabel = value(totalRight, 42);
  TotalHeaderLabel->SetCaption(u"Total");
  AvailableHeaderLabel = value(availRight, 42);
  AvailableHeaderLabel->SetCaption(u"Available");
  for (TLabel* header : {TotalHeaderLabel, AvailableHeaderLabel}) {
    TFont f = header->Font();
    f.SetStyle({fsUnderline});
    header->SetFont(f);
  }
  PhysMemCaptionLabel = label(SystemSheet, 8, 60, u"Physical memory (Kb):");
  PhysMemLabel = value(totalRight, 60);
  PhysAvailLabel = value(availRight, 60);
  PagingFileCaptionLabel = label(SystemSheet, 8, 76, u"Paging file (Kb):");
  PagingFileLabel = value(totalRight, 76);
  PagingAvailLabel = value(availRight, 76);
  SystemInfoButton = Make<TButton>(SystemSheet);
  SystemInfoButton->SetBounds(8, 94, 100, 25);
  SystemInfoButton->SetCaption(u"&System Info...");
  SystemInfoButton->SetTabStop(true);
  SystemInfoButton->OnClick = [this](TObject* Sender) { SystemInfoButtonClick(Sender); };

  // Left without controls here; a derived dialog can put its own on it. FormCreate hides the tab
  // when it is still empty.
  AuthorSheet = Make<TTabSheet>(InfoPageControl);
  AuthorSheet->SetPageControl(InfoPageControl);
  AuthorSheet->SetCaption(u"Author");

  CommentsSheet = Make<TTabSheet>(InfoPageControl);
  CommentsSheet->SetPageControl(InfoPageControl);
  CommentsSheet->SetCaption(u"Comments");
  // Must stay the only control this class puts on the sheet: FormCreate recognises an unchanged
  // Comments page by it.
  DefCommentStatic = label(CommentsSheet, 8, 8, u"");
  DefCommentStatic->SetAutoSize(false);
  DefCommentStatic->SetBounds(8, 8, 362, 104);
  DefCommentStatic->SetWordWrap(true);
  DefCommentStatic->SetVisible(false);
  InfoPageControl->SetActivePage(SystemSheet);

  OkButton = Make<TButton>(this);
  OkButton->SetBounds(319, 318, 75, 25);
  OkButton->SetCaption(u"OK");
  OkButton->SetDefault(true);
  OkButton->SetCancel(true);
  OkButton->SetModalResult(Forms::mrOk);
  OkButton->SetTabStop(true);
  // Opened from the keyboard, Enter or Esc closes it at once.
  SetActiveControl(OkButton);
}

void TBaseAboutDialog::FormCreate(Forms::TObject*) {
  using namespace Forms;
  const std::string module = FFileName.empty() ? ThisModuleFileName() : FFileName;
  TVersionStrings strings;
  GetFileVersionStrings(module, strings);

  ProductName->SetCaption(AboutProductTitle(strings.FileDescription, Application->Title()));

  if (Application->Icon().empty()) {
    // ProgramIcon sits inside the panel, so hiding the panel also avoids an empty lowered frame.
    IconPanel->SetVisible(false);
  } else {
    ProgramIcon->SetPictureFile(Application->Icon());
  }

  TFixedFileInfo fixed;
  const bool hasFixed = GetFileFixedVersion(module, fixed);
  // A null pointer selects the default version text, so the unfilled structure is not read when
  // the lookup fails.
  Version->SetCaption(AboutVersionText(hasFixed ? &fixed : nullptr));
  auto bold = [](TLabel* aLabel) {
    TFont f = aLabel->Font();
    // Adds bold to the styles the label already has instead of replacing them.
    f.SetStyle(f.Style() + fsBold);
    aLabel->SetFont(f);
  };
  bold(Version);
  bold(Copyright);
  Copyright->SetCaption(AboutCopyrightText(strings.LegalCopyright, CurrentYear()));

  const Platform::TProcessorInfo processor = Platform::GetProcessorInfo();
  ProcessorLabel->SetCaption(ProcessorText(processor.Level, processor.Revision));
  TWindowsVersion windows;
  WinVerLabel->SetCaption(GetWindowsVersion(windows) ? WindowsVersionText(windows)
                                                     : SystemVersionText(Platform::GetOsVersion()));

  const Platform::TMemoryStatus memory = Platform::GetMemoryStatus();
  PhysMemLabel->SetCaption(MemoryKilobytesText(memory.TotalPhys));
  PhysAvailLabel->SetCaption(MemoryKilobytesText(memory.AvailPhys));
  PagingFileLabel->SetCaption(MemoryKilobytesText(memory.TotalPageFile));
  PagingAvailLabel->SetCaption(MemoryKilobytesText(memory.AvailPageFile));

  if (AuthorSheet->ControlCount() == 0) AuthorSheet->SetTabVisible(false);
  // Only a page that still holds nothing but the design label is managed here. When a derived
  // dialog has added controls, its page is left alone and the label stays hidden.
  if (CommentsSheet->ControlCount() == 1 && CommentsSheet->Controls(0) == DefCommentStatic) {
    if (!strings.Comments.empty()) {
      DefCommentStatic->SetCaption(strings.Comments);
      DefCommentStatic->SetVisible(true);
      CommentsSheet->SetTabVisible(true);
    } else {
      CommentsSheet->SetTabVisible(false);
    }
  }
}

void TBaseAboutDialog::SystemInfoButtonClick(Forms::TObject*) {
  // Looked up on each click, so a program installed while the window is open is found. With none
  // found the click does nothing.
  const std::string program = FindSystemInfoProgram(Platform::SystemFolder());
  if (!program.empty()) Platform::StartProcess(program);
}

}  // namespace Vesku::Common
