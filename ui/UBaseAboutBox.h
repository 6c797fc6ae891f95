#pragma once
// A general About window: the version of a module and a few facts about the
// computer (processor, system, memory), with a button that starts the
// system's information program.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/UVersionInfo.h"
#include "forms/Forms.h"
#include "platform/SystemInfo.h"

namespace Vesku::Common {

// --- Texts of the window, from plain facts ----------------------------------

// The design texts of the version and copyright labels.
inline constexpr char16_t CAboutVersionFormat[] = u"Version %d.%d Build (%d.%d)";
inline constexpr char16_t CAboutCopyrightNotice[] = u"Copyright \u00A9 %d Vesku. All rights reserved.";

// The product title: the file description, or the application title when
// there is none; when the text contains "Vesku " its first six characters
// are removed (the company name that the logo shows already).
std::u16string AboutProductTitle(const std::u16string& aFileDescription, const std::u16string& aApplicationTitle);
// "Version major.minor Build (release.build)" of the product version;
// "Version 1.0 Build (0.0)" without fixed information.
std::u16string AboutVersionText(const TFixedFileInfo* aInfo);
// aLegalCopyright, or the notice for aYear when it is empty.
std::u16string AboutCopyrightText(const std::u16string& aLegalCopyright, int aYear);
int CurrentYear();

// "INTEL 80486 B2", "INTEL Pentium Model 58 Stepping 9": the processor level
// (family) and revision (model in the high byte, stepping in the low byte).
std::u16string ProcessorText(uint16_t aLevel, uint16_t aRevision);
// The name of a Windows version ("Windows 7") and the system label for it
// ("Windows 7 Build 7601  Service Pack 1").
std::u16string WindowsVersionName(const TWindowsVersion& aVersion);
std::u16string WindowsVersionText(const TWindowsVersion& aVersion);
// The system label on other systems: the system's own name and its kernel
// release ("Debian GNU/Linux 12 (bookworm)  Linux 6.1.0-18-amd64").
std::u16string SystemVersionText(const Platform::TOsVersion& aVersion);
// A memory size in bytes as whole kilobytes with the user locale's
// thousands separator.
std::u16string MemoryKilobytesText(uint64_t aBytes);

// The system information program: the "Path" value of the local-machine key
// CSystemInfoKey when set, else the first of CSystemInfoPrograms found in
// aSystemFolder; empty when there is none.
std::string FindSystemInfoProgram(const std::string& aSystemFolder);

inline constexpr char16_t CSystemInfoKey[] = u"Software\\Microsoft\\Shared Tools\\MSInfo";
inline constexpr char16_t CSystemInfoPathValue[] = u"Path";
extern const std::vector<std::string> CSystemInfoPrograms;

// --- The window ---------------------------------------------------------------

// Options of Execute.
inline constexpr uint32_t CAboutDesktopCenter = 1;   // centre on the desktop, not on the owner

class TBaseAboutDialog : public Forms::TForm {
 public:
  explicit TBaseAboutDialog(Forms::TComponent* aOwner);

  // Shows the About box of the module aFileName (UTF-8 path; empty: this
  // library's file) modally, owned by aOwner, centred on the owner, or on the
  // desktop with CAboutDesktopCenter. After a normal close the window stays
  // with its owner, which destroys it with itself (without an owner it is
  // destroyed at once); when creating or showing it fails, the window is
  // destroyed and the failure goes no further. A derived About box provides
  // its own Execute that calls ExecuteDialog<TDerived>.
  static void Execute(Forms::TComponent* aOwner, uint32_t aOptions, const std::string& aFileName);

  // Starts the system information program, when one is installed.
  void SystemInfoButtonClick(Forms::TObject* Sender);

  Forms::TPanel* IconPanel = nullptr;
  Forms::TImage* ProgramIcon = nullptr;
  Forms::TLabel* Logo = nullptr;
  Forms::TLabel* ProductName = nullptr;
  Forms::TLabel* Version = nullptr;
  Forms::TLabel* Copyright = nullptr;
  Forms::TBevel* Bevel1 = nullptr;
  Forms::TPageControl* InfoPageControl = nullptr;
  Forms::TTabSheet* SystemSheet = nullptr;
  Forms::TLabel* ProcessorLabel = nullptr;
  Forms::TLabel* WinVerLabel = nullptr;
  Forms::TLabel* TotalHeaderLabel = nullptr;
  Forms::TLabel* AvailableHeaderLabel = nullptr;
  Forms::TLabel* PhysMemCaptionLabel = nullptr;
  Forms::TLabel* PhysMemLabel = nullptr;
  Forms::TLabel* PhysAvailLabel = nullptr;
  Forms::TLabel* PagingFileCaptionLabel = nullptr;
  Forms::TLabel* PagingFileLabel = nullptr;
  Forms::TLabel* PagingAvailLabel = nullptr;
  Forms::TButton* SystemInfoButton = nullptr;
  Forms::TTabSheet* AuthorSheet = nullptr;
  Forms::TTabSheet* CommentsSheet = nullptr;
  Forms::TLabel* DefCommentStatic = nullptr;
  Forms::TButton* OkButton = nullptr;

 protected:
  template <class T>
  static void ExecuteDialog(Forms::TComponent* aOwner, uint32_t aOptions, const std::string& aFileName);
  // Fills the window from the module's version and the computer's facts.
  virtual void FormCreate(Forms::TObject* Sender);

 private:
  void CreateDesign();
  // The module whose version the next window shows (empty: this library).
  static std::string FFileName;
};

template <class T>
void TBaseAboutDialog::ExecuteDialog(Forms::TComponent* aOwner, uint32_t aOptions, const std::string& aFileName) {
  FFileName = aFileName;
  T* dialog = nullptr;
  std::unique_ptr<T> unowned;
  try {
    if (aOwner) {
      dialog = aOwner->Make<T>();
    } else {
      unowned = std::make_unique<T>(nullptr);
      dialog = unowned.get();
    }
    dialog->AfterConstruction();
    if (aOptions & CAboutDesktopCenter) dialog->SetPosition(Forms::poDesktopCenter);
    dialog->ShowModal();
  } catch (...) {
    if (!unowned) delete dialog;
  }
}

}  // namespace Vesku::Common
