// Loading shared libraries and finding the file a piece of code lives in.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/Folders.h"
#include "platform/Library.h"

namespace {

namespace fs = std::filesystem;

// Loads a small module built for these tests, calls a function found in it, and checks what a
// failed load reports. The handle from LoadLibrary feeds GetProcAddress, and the address found
// there feeds both the call and ModuleFileName, so a module is freed only after its last address
// has been used. Expected module paths go through fs::canonical, which makes them absolute and
// resolves symbolic links.
const std::string kModule = VK_FIXTURE_MODULE;  // path of the fixture module, from the build

TEST(LibraryTest, LoadsFindsSymbolsAndFrees) {
  // The marker text shows that a successful load leaves the caller's string alone.
  std::string error = "untouched";
  const Platform::TLibraryHandle library = Platform::LoadLibrary(kModule, &error);
  ASSERT_NE(library, nullptr) << error;
  EXPECT_EQ(error, "untouched");
  using TAnswer = int (*)();
  const auto answer = reinterpret_cast<TAnswer>(Platform::GetProcAddress(library, "vk_fixture_answer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  EXPECT_EQ(Platform::GetProcAddress(library, "vk_no_such_symbol"), nullptr);
  EXPECT_EQ(Platform::GetProcAddress(library, nullptr), nullptr);
  EXPECT_EQ(Platform::GetProcAddress(nullptr, "vk_fixture_answer"), nullptr);

  // The module's own file, as an absolute path.
  EXPECT_EQ(Platform::ModuleFileName(reinterpret_cast<const void*>(answer)), fs::canonical(kModule).string());
  Platform::FreeLibrary(library);
  Platform::FreeLibrary(nullptr);
}

TEST(LibraryTest, FailureGivesTheLoadersReason) {
  std::string error;
  EXPECT_EQ(Platform::LoadLibrary("/nonexistent/libhunspell.so", &error), nullptr);
  EXPECT_NE(error.find("/nonexistent/libhunspell.so"), std::string::npos) << error;
  EXPECT_NE(error.find("No such file"), std::string::npos) << error;
  EXPECT_EQ(Platform::LoadLibrary("/nonexistent/x.so"), nullptr);  // without an error string
  // Emptied so that the next check cannot pass on the text of the earlier failure.
  error.clear();
  EXPECT_EQ(Platform::LoadLibrary("/etc/hostname", &error), nullptr);  // not a library
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(Platform::LoadLibrary("", &error), nullptr);
  EXPECT_FALSE(error.empty());
}

TEST(LibraryTest, ModuleLoadedByARelativePathIsNamedAbsolutely) {
  const fs::path previous = fs::current_path();
  fs::current_path(fs::path(kModule).parent_path());
  const Platform::TLibraryHandle library =
      Platform::LoadLibrary("./" + fs::path(kModule).filename().string());
  // The folder changes before the name is asked for, so a relative name resolved only at that
  // point would end up under "/" and miss the module.
  fs::current_path("/");
  ASSERT_NE(library, nullptr);
  const void* answer = Platform::GetProcAddress(library, "vk_fixture_answer");
  const std::string name = Platform::ModuleFileName(answer);
  // The current folder is shared by the whole process, and a relative kModule would be resolved
  // against it on the next line.
  fs::current_path(previous);
  EXPECT_EQ(name, fs::canonical(kModule).string());
  Platform::FreeLibrary(library);
}

void CodeOfTheExecutable() {}

TEST(LibraryTest, ModuleFileNameOfTheExecutableAndOfTheSystemLibrary) {
  EXPECT_EQ(Platform::ModuleFileName(reinterpret_cast<const void*>(&CodeOfTheExecutable)),
            Platform::HostExecutableFileName());
  const void* fromLibc = reinterpret_cast<const void*>(&::getpid);
  EXPECT_EQ(fs::path(Platform::ModuleFileName(fromLibc)).filename(), "libc.so.6");
  EXPECT_EQ(Platform::ModuleFileName(nullptr), "");
  // A stack address is valid memory but belongs to no loaded file, so the answer is empty, as for
  // null.
  int onTheStack = 0;
  EXPECT_EQ(Platform::ModuleFileName(&onTheStack), "");
}

}  // namespace
