// The built plug-in file itself: what it exports and how it answers a host.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <dlfcn.h>

#include <array>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/UVersionInfo.h"
#include "plugin/UPluginCommon.h"
#include "support/Scratch.h"

namespace {

std::string PluginPath() { return VK_PLUGIN_FILE; }

// Only standard output is collected and the exit status is dropped, so a command that fails shows
// up here as missing text. A pipe that cannot be opened gives the empty string.
std::string RunCommand(const std::string& aCommand) {
  std::string output;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(aCommand.c_str(), "r"), pclose);
  if (!pipe) return output;
  std::array<char, 4096> buffer;
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0) output.append(buffer.data(), n);
  return output;
}

TEST(PluginLibrary, ExportsExactlyTheElevenEntryPoints) {
  const std::string listing = RunCommand("nm -D --defined-only '" + PluginPath() + "'");
  std::istringstream lines(listing);
  std::vector<std::string> names;
  std::string address, kind, name;
  // With --defined-only, a symbol's line has three fields: address, kind letter and name. An
  // undefined symbol would have no address and would shift the fields of all lines after it.
  while (lines >> address >> kind >> name) {
    EXPECT_EQ(kind, "T") << name << " is exported but is not a function";
    names.push_back(name);
  }
  EXPECT_THAT(names, ::testing::UnorderedElementsAre(VK_QA_ENTRY_POINT_NAMES)) << listing;
}

class LoadedPlugin : public ::testing::Test {
 protected:
  void SetUp() override {
    // RTLD_NOW binds all functions at load, so an unresolved one fails here and not in the middle
    // of a later call. RTLD_LOCAL keeps the plug-in's symbols from serving lookups by other
    // libraries.
    FHandle = dlopen(PluginPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(FHandle, nullptr) << dlerror();
  }
  void TearDown() override {
    // TearDown also runs after the assertion in SetUp has failed, and then there is no handle to
    // close.
    if (FHandle) {
      EXPECT_EQ(dlclose(FHandle), 0);
    }
  }
  // The address is valid until TearDown unloads the file. The check is an EXPECT because ASSERT
  // macros cannot be used in a function that returns a value.
  template <typename TProc>
  TProc Proc(const char* aName) {
    void* address = dlsym(FHandle, aName);
    EXPECT_NE(address, nullptr) << aName;
    return reinterpret_cast<TProc>(address);
  }

  TestSupport::TScratch FScratch;
  void* FHandle = nullptr;
};

TEST_F(LoadedPlugin, DeclaresItselfAsTheSpellChecker) {
  auto getDeclareName = Proc<TQAGetDeclareNameProc>("GetDeclareName");
  auto getDeclareInfo = Proc<TQAGetDeclareInfoProc>("GetDeclareInfo");
  EXPECT_EQ(std::u16string(getDeclareName()), u"Spellcheck");
  const TQAPluginDeclareInfo* info = getDeclareInfo();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->StructVersion, 0);
  EXPECT_EQ(std::u16string(info->Description), u"Spell checker");
  EXPECT_EQ(std::u16string(info->Keywords), u"Spelling, spell check");
  EXPECT_EQ(info->Version, 0);
  EXPECT_EQ(info->SourceLang, 0);
  EXPECT_EQ(info->TargetLang, 0);
  EXPECT_EQ(info->AllowsUnicode, 0);
  // A true flag is -1, all bits set, and not 1.
  EXPECT_EQ(info->AllowsAnsi, -1);
  EXPECT_EQ(getDeclareInfo(), info) << "the record stays where it is";
}

TEST_F(LoadedPlugin, EnumeratesAndNamesItsFunctions) {
  auto first = Proc<TQAGetFirstFunctionProc>("GetFirstFunction");
  auto next = Proc<TQAGetNextFunctionProc>("GetNextFunction");
  auto name = Proc<TQAGetFunctionNameProc>("GetFunctionName");
  // This must come before the first call of first(), as it checks the state of the enumeration
  // right after loading.
  EXPECT_EQ(next(), 0) << "before GetFirstFunction";
  std::vector<std::string> names;
  // The limit of 10 names ends the loop if the enumeration never returns 0. As expected here,
  // first() gives 1, which is named "Turkish", and next() then gives 0.
  for (int32_t n = first(); n != 0 && names.size() < 10; n = next()) names.push_back(name(n));
  EXPECT_EQ(names, (std::vector<std::string>{"Turkish"}));
  EXPECT_EQ(first(), 1);
  for (int32_t invalid : {0, 2, -1}) EXPECT_STREQ(name(invalid), "") << invalid;
}

TEST_F(LoadedPlugin, InvalidFunctionNumbersAreIgnored) {
  auto processBegin = Proc<TQAProcessBeginProc>("ProcessBegin");
  auto processSegment = Proc<TQAProcessSegmentProc>("ProcessSegment");
  auto getFirst = Proc<TQAGetFirstResultProc>("GetFirstResult");
  auto getNext = Proc<TQAGetNextResultProc>("GetNextResult");
  auto processEnd = Proc<TQAProcessEndProc>("ProcessEnd");
  auto setConfigFile = Proc<TQASetConfigFileProc>("SetConfigFile");
  int segId = 0;
  // 0 and 2 are the neighbours of the one valid number, 1. The calls follow the order of a real
  // run, and the segment carries text, so a null answer comes from the number and not from empty
  // input.
  for (int32_t invalid : {0, 2}) {
    processBegin(invalid, nullptr);
    EXPECT_EQ(processSegment(invalid, TQASegmentInfo{nullptr, "kelme", nullptr, u"kelme", &segId}), nullptr);
    EXPECT_EQ(getFirst(invalid), nullptr);
    EXPECT_EQ(getNext(invalid), nullptr);
    processEnd(invalid);
  }
  // There is no result to compare: the test passes if both calls return, with a path and with
  // null.
  setConfigFile("config.xml");
  setConfigFile(nullptr);
}

TEST(PluginLibrary, CarriesItsVersionResource) {
  Vesku::Common::TVersionStrings strings;
  ASSERT_TRUE(Vesku::Common::GetFileVersionStrings(PluginPath(), strings));
  EXPECT_EQ(strings.FileDescription, u"Vesku Norvix Spell Checker (Turkish)");
  EXPECT_EQ(strings.CompanyName, u"Vesku");
  EXPECT_EQ(strings.FileVersion, u"1.0.0.0");
  EXPECT_EQ(strings.OriginalFilename, u"NorvixQASpellerH_tr_TR.so");
}

}  // namespace
