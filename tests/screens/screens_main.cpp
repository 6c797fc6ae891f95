// The screens program's driver, the same for every backend: takes the
// pictures of ScreenList() once per font size asked for, each set in a
// folder of its own.
//   screens [--font-size PT]... [--only NAME]... [--list] <output folder> [build folder]
// writes <output folder>/<PT>pt/<NAME>.png (default: 10 pt, every picture).
// The build folder is where the plug-in lies (plugin/ with the dictionary
// beside it, tests/common/ with the test libraries); the About box shows
// those modules' versions and the review dialog checks with that dictionary.
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "ScreenSupport.h"
#include "platform/Files.h"

namespace Screens {

std::string GOutput;
std::string GBuild;
int GFailures = 0;

void Fail(const std::string& aWhat) {
  std::fprintf(stderr, "screens: %s\n", aWhat.c_str());
  ++GFailures;
}

void Settle() {
  for (int i = 0; i < 10; ++i) {
    Backend::Pump();
    Forms::Application->Idle();
  }
}

void Save(const Forms::TControl& aWindow, const std::string& aName) {
  Settle();
  const std::string path = GOutput + "/" + aName + ".png";
  if (!Backend::Capture(aWindow, path)) Fail("could not save " + path);
}

void Focus(Forms::TWinControl& aControl) {
  Backend::Activate(aControl);
  aControl.SetFocus();
  Settle();
}

std::string LibraryPath(const std::string& aStem) { return GBuild + "/" + aStem + Backend::CLibrarySuffix; }

}  // namespace Screens

namespace {

int Usage() {
  std::fprintf(stderr, "usage: screens [--font-size PT]... [--only NAME]... [--list] <output folder> [build folder]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace Screens;
  std::vector<int32_t> sizes;
  std::set<std::string> only;
  std::vector<std::string> folders;
  bool list = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--font-size" && i + 1 < argc) {
      char* end = nullptr;
      const long size = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || size < CMinFontSize || size > CMaxFontSize) {
        std::fprintf(stderr, "screens: the font size %s is not one of %d to %d\n", argv[i], CMinFontSize, CMaxFontSize);
        return 2;
      }
      sizes.push_back(static_cast<int32_t>(size));
    } else if (arg == "--only" && i + 1 < argc) {
      only.insert(argv[++i]);
    } else if (arg == "--list") {
      list = true;
    } else if (arg.rfind("--", 0) == 0) {
      return Usage();
    } else {
      folders.push_back(arg);
    }
  }
  for (const std::string& name : only) {
    bool known = false;
    for (const TScreen& screen : ScreenList()) known = known || name == screen.Name;
    if (!known) {
      std::fprintf(stderr, "screens: no picture is named %s (--list names them)\n", name.c_str());
      return 2;
    }
  }
  if (list) {
    for (const TScreen& screen : ScreenList()) std::printf("%-26s %s\n", screen.Name, screen.What);
    return 0;
  }
  if (folders.empty() || folders.size() > 2) return Usage();
  if (sizes.empty()) sizes.push_back(10);
  const std::string output = folders[0];
  GBuild = folders.size() > 1 ? folders[1] : ".";

  if (!Backend::Start(argc, argv)) {
    std::fprintf(stderr, "screens: the %s backend cannot be used here\n", Backend::CName);
    return 1;
  }
  Forms::Application->SetTitle(u"norvix-qa");
  for (int32_t size : sizes) {
    GOutput = output + "/" + std::to_string(size) + "pt";
    if (!Platform::ForceDirectories(GOutput)) {
      Fail("could not make " + GOutput);
      continue;
    }
    for (const TScreen& screen : ScreenList())
      if (only.empty() || only.count(screen.Name)) screen.Take({screen.Name, size});
  }
  Backend::Stop();
  return GFailures == 0 ? 0 : 1;
}
