#pragma once
// The norvix-qa command line:
//
//   norvix-qa check [--plugin PATH] [--format text|json|tsv] [--batch]
//                   [--function NAME] [--target-lang LANG] FILE...
//   norvix-qa info [--plugin PATH]
//
// Exit status of check: 0 when nothing was found, 1 when something was, 2 for
// an error (bad arguments, a plug-in that cannot be loaded, a file that cannot
// be read; the other files are still checked and reported).
#include <ostream>
#include <string>
#include <vector>

namespace QAHost {

enum : int { CExitClean = 0, CExitFindings = 1, CExitError = 2 };

struct THostStreams {
  std::ostream& Out;
  std::ostream& Err;
  bool Progress = false;  // show progress on Err (a terminal)
};

// Runs the command; aArgs excludes the program name.
int RunHostCommand(const std::vector<std::string>& aArgs, THostStreams aStreams);

// The plug-in beside the running program: <its folder>/../plugin/NorvixQASpellerH_tr_TR.so.
std::string DefaultPluginPath();

}  // namespace QAHost
