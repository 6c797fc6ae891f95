#pragma once
// What the picture groups of the screens program share: where pictures go,
// letting the window system settle, saving a window, and taking pictures of a
// modal form while it is up.
#include <functional>
#include <string>

#include "forms/Forms.h"

namespace Screens {

// The output folder and the build folder (where plugin/ lies).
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
// Runs aShow, which opens a modal form; once the form waits for input,
// aWhileShown gets it (to set it up and take pictures), and then the form is
// closed with aResult.
void WhileModal(const std::function<void()>& aShow, const std::function<void(Forms::TCustomForm&)>& aWhileShown,
                Forms::TModalResult aResult = Forms::mrOk);
// Gives aControl the keyboard focus (in the form and in the window system).
void Focus(Forms::TWinControl& aControl);
// The modal form that is up, as a T; null (and a failure noted) otherwise.
template <typename T>
T* Shown(Forms::TCustomForm& aForm) {
  auto* form = dynamic_cast<T*>(&aForm);
  if (!form) Fail("an unexpected modal form");
  return form;
}

// The picture groups.
void ProgressDialogScreens();
void OptionsFrameScreens();
void AboutScreens(const std::string& aModule, const std::string& aName);
void ReviewDialogScreens();
void AddendumDialogScreens();

}  // namespace Screens
