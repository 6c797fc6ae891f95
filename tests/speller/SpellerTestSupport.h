#pragma once
// Helpers shared by the speller tests: a recorder of message boxes, a plug-in
// folder in a scratch folder made of the built library and the real tr_TR
// dictionary, and text helpers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "lang/UHunSpell.h"
#include "platform/CodePage.h"
#include "platform/Library.h"
#include "platform/MessageBox.h"
#include "support/Scratch.h"

namespace SpellerTest {

inline std::u16string U(const std::string& aUtf8) { return Platform::FromUtf8(aUtf8); }
inline std::string N(const std::u16string& aText) { return Platform::ToUtf8(aText); }

struct TMessage {
  std::u16string Text;
  std::u16string Caption;
  uint32_t Flags;
};

// Records every message box while it lives.
class TMessageRecorder {
 public:
  TMessageRecorder() {
    FPrevious = Platform::SetMessageBoxSink([this](const std::u16string& aText, const std::u16string& aCaption,
                                                   uint32_t aFlags) {
      Messages.push_back({aText, aCaption, aFlags});
      return Platform::IDOK;
    });
  }
  ~TMessageRecorder() { Platform::SetMessageBoxSink(std::move(FPrevious)); }
  std::vector<TMessage> Messages;

 private:
  Platform::TMessageBoxSink FPrevious;
};

// The folder the build lays out like the plug-in's: the built library, the
// real dictionary and the generated special-words file.
inline std::filesystem::path BuiltPluginDir() {
  const char* value = std::getenv("VK_PLUGIN_DIR");
  return value && *value ? std::filesystem::path(value) : std::filesystem::path(VK_PLUGIN_DIR);
}

// A plug-in folder inside the scratch folder: links to the built library and
// the real dictionary, set as the plug-in's module folder while it lives.
class TPluginFolder {
 public:
  explicit TPluginFolder(const TestSupport::TScratch& aScratch, bool aWithDictionary = true)
      : FDir(aScratch.Root() / "plugin") {
    std::filesystem::create_directories(FDir);
    std::vector<std::string> files = {LibraryName()};
    if (aWithDictionary) {
      files.push_back("tr_TR.aff");
      files.push_back("tr_TR.dic");
    }
    for (const std::string& name : files) Link(BuiltPluginDir() / name, name);
    Vesku::Lang::SetPluginModuleFolder(Platform::FromUtf8(FDir.string()));
  }
  // A plug-in folder whose library is the stand-in aLibrary, with empty
  // dictionary files.
  TPluginFolder(const TestSupport::TScratch& aScratch, const std::u16string& aLibrary)
      : FDir(aScratch.Root() / "plugin") {
    std::filesystem::create_directories(FDir);
    Link(N(aLibrary), LibraryName());
    std::ofstream(FDir / "tr_TR.aff") << "SET UTF-8\n";
    std::ofstream(FDir / "tr_TR.dic") << "0\n";
    Vesku::Lang::SetPluginModuleFolder(Platform::FromUtf8(FDir.string()));
  }
  ~TPluginFolder() {
    Vesku::Lang::SetPluginModuleFolder(u"");
    Vesku::Lang::FreeHunspellLibrary();
  }
  const std::filesystem::path& Dir() const { return FDir; }
  std::string Path(const std::string& aName) const { return (FDir / aName).string(); }
  // Links a file into the folder (copies it where the file system has no links).
  void Link(const std::filesystem::path& aSource, const std::string& aName) const {
    if (!std::filesystem::exists(aSource)) throw std::runtime_error("missing " + aSource.string());
    std::error_code ec;
    std::filesystem::create_symlink(aSource, FDir / aName, ec);
    if (ec) std::filesystem::copy_file(aSource, FDir / aName);
  }
  // The library's file name on this system ("libhunspell.so").
  static std::string LibraryName() { return N(Vesku::Lang::CHunspellLibraryName); }

 private:
  std::filesystem::path FDir;
};


// A stand-in library built by this folder's CMakeLists.txt (fixtures/).
inline std::u16string Fixture(const std::string& aVariant) {
  return U(std::string(VK_FIXTURE_DIR) + "/" + aVariant + "/") + Vesku::Lang::CHunspellLibraryName;
}

// What a stand-in library was given (it stays loaded while this lives).
struct TFake {
  explicit TFake(const std::u16string& aPath) : Handle(Platform::LoadLibrary(N(aPath))) {
    if (!Handle) throw std::runtime_error("cannot load " + N(aPath));
  }
  ~TFake() { Platform::FreeLibrary(Handle); }
  TFake(const TFake&) = delete;
  TFake& operator=(const TFake&) = delete;
  int Counter(const char* aName) const {
    auto f = reinterpret_cast<int (*)(const char*)>(Platform::GetProcAddress(Handle, "fake_counter"));
    return f(aName);
  }
  std::string Text(const char* aName) const {
    auto f = reinterpret_cast<const char* (*)(const char*)>(Platform::GetProcAddress(Handle, "fake_text"));
    return f(aName);
  }
  void* Handle;
};

}  // namespace SpellerTest
