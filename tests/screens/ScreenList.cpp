// Every picture the screens program takes, for every backend and font size:
// its file name, the dialog and its state, and the opener that shows it.
#include "ScreenSupport.h"

namespace Screens {

// The list is built on the first call and kept in a function-local static, so callers share one
// vector and can hold the reference for the rest of the run. Filling it opens nothing: Progress(),
// About(...) and the others only return closures, and a dialog appears when Take is called with a
// TShot.
const std::vector<TScreen>& ScreenList() {
  // Both library stems carry no ending because About passes them to LibraryPath, which adds the
  // one for the platform.
  static const std::string plugin = "plugin/NorvixQASpellerH_tr_TR";
  static const std::string fixture = "tests/common/libvk_test_versioned";
  // Names must stay distinct, because Save builds the file path from the name and a repeated one
  // would overwrite the earlier picture.
  static const std::vector<TScreen> list = {
      {"progress", "progress window after 12,345 segments (fixed design font)", Progress()},
      {"options_collapsed", "exclusion options frame, collapsed", OptionsFrame(false)},
      {"options_expanded", "exclusion options frame, expanded, one box ticked", OptionsFrame(true)},
      {"about", "About box of the plug-in (fixed design font)", About(plugin, false)},
      {"about_fixture", "About box of a test library with every version string", About(fixture, false)},
      {"about_fixture_comments", "About box of that test library, Comments page", About(fixture, true)},
      {"about_unversioned", "About box of a program without version information", About("", false)},
      {"review_false_alarms", "review, False Alarms mode: good words moved right, a misspelling selected",
       Review(TReviewState::FalseAlarms)},
      {"review_options_expanded", "review with the exclusion options open, one box ticked",
       Review(TReviewState::OptionsExpanded)},
      {"review_selected_rows", "review with several rows selected in the list sorted by word",
       Review(TReviewState::SelectedRows)},
      {"review_real_misspellings", "review, Real Misspellings mode: the misspellings moved right",
       Review(TReviewState::RealMisspellings)},
      {"addendum_manager", "addendum manager with four addendums, one inactive", AddendumManager()},
      {"addendum_folder", "addendum folder dialog proposing its default folder", AddendumFolder()},
      {"addendum_spellings", "choice of spellings to add, one unticked", AddendumSpellings()},
  };
  return list;
}

}  // namespace Screens
