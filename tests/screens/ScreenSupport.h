#pragma once
// The screens program: shows every dialog in a real window and saves a
// picture of each, so that layouts can be checked by eye. One list of
// pictures (ScreenList.cpp) and one driver (screens_main.cpp) serve both
// builds; each backend adds only a small hook (namespace Backend below):
// tests/screens/screens_qt.cpp for Qt, tests/win32ui/screens_win32.cpp for
// the Win32 backend. scripts/screenshots runs it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "forms/Forms.h"

namespace Screens {

// One picture to take: the file name (without ".png", the same for every
// backend, so that pictures can be compared side by side), which dialog in
// which state, and how to take it. Take opens the dialog, brings it into its
// state, saves it with Save(window, aShot.Name) and closes it again.
struct TShot {
  std::string Name;
  int32_t FontSize;  // the size the font commands of the dialog are set to, when it has them
};
struct TScreen {
  const char* Name;
  const char* What;
  std::function<void(const TShot&)> Take;
};
// Every picture, in the order they are taken.
const std::vector<TScreen>& ScreenList();

// The font sizes the review dialog's Enlarge Font and Reduce Font allow.
inline constexpr int32_t CMinFontSize = 8;
inline constexpr int32_t CMaxFontSize = 14;

// The output folder of the set being taken, and the build folder (where
// plugin/ and tests/common/ lie).
extern std::string GOutput;
extern std::string GBuild;
// Pictures that could not be taken.
extern int GFailures;
// Notes that something could not be set up as planned.
void Fail(const std::string& aWhat);

// Lets the window system lay out and paint, with the idle-time update.
void Settle();
// Saves the window of aWindow as <output>/<aName>.png.
void Save(const Forms::TControl& aWindow, const std::string& aName);
// Gives aControl the keyboard focus (in the form and in the window system).
void Focus(Forms::TWinControl& aControl);
// The modal form that is up, as a T; null (and a failure noted) otherwise.
template <typename T>
T* Shown(Forms::TCustomForm& aForm) {
  auto* form = dynamic_cast<T*>(&aForm);
  if (!form) Fail("an unexpected modal form");
  return form;
}
// A library of the build, from its path without the ending: the plug-in or
// a test library (".so" or ".dll" added).
std::string LibraryPath(const std::string& aStem);

// What each backend provides.
namespace Backend {
// The backend's name: the folder of its pictures (scripts/screenshots).
extern const char* const CName;
// The file name ending of a shared library.
extern const char* const CLibrarySuffix;
// Starts the window system and installs the backend; false when it cannot
// be used here.
bool Start(int aArgc, char** aArgv);
void Stop();
// Processes what the window system has queued, once.
void Pump();
// Writes what aWindow shows as the PNG file aPath (UTF-8).
bool Capture(const Forms::TControl& aWindow, const std::string& aPath);
// Gives the window of aControl the window system's focus.
void Activate(Forms::TWinControl& aControl);
// Runs aShow, which opens a modal form; once the form waits for input,
// aWhileShown gets it (to set it up and take pictures), and then the form is
// closed with aResult. Notes a failure when no modal form came up.
void WhileModal(const std::function<void()>& aShow, const std::function<void(Forms::TCustomForm&)>& aWhileShown,
                Forms::TModalResult aResult);
}  // namespace Backend

inline void WhileModal(const std::function<void()>& aShow, const std::function<void(Forms::TCustomForm&)>& aWhileShown,
                       Forms::TModalResult aResult = Forms::mrOk) {
  Backend::WhileModal(aShow, aWhileShown, aResult);
}

// The dialog openers the list is made of (one file per group of dialogs).
using TTake = std::function<void(const TShot&)>;
// The progress window over a long run.
TTake Progress();
// The exclusion options frame alone on a form, at the set's font size.
TTake OptionsFrame(bool aExpanded);
// The About box of the library aModule (its path in the build folder without
// the ending; empty: this program), on its first page or on its Comments page.
TTake About(const std::string& aModule, bool aComments);
// The addendum dialogs.
TTake AddendumManager();
TTake AddendumFolder();
TTake AddendumSpellings();
// The review dialog over a few realistic segments checked by the real
// speller, with the font set to the set's size by its font commands, as the
// user would, in one of these states.
enum class TReviewState {
  FalseAlarms,       // False Alarms mode: good words moved right, a misspelling selected, its second instance shown
  OptionsExpanded,   // as FalseAlarms, with the exclusion options open and one box ticked, not yet applied
  SelectedRows,      // several rows selected in the list sorted by word
  RealMisspellings,  // Real Misspellings mode: the misspellings moved right
};
TTake Review(TReviewState aState);

}  // namespace Screens
