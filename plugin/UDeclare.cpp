/*
 * Fills the declaration record and function table while a declaration is constructed, then serves
 * both to callers by 1-based function number. Enumeration runs on one cursor per declaration, so
 * two interleaved walks would disturb each other. Functions have to be added before a walk can
 * reach them.
 */
#include "plugin/UDeclare.h"

#include <algorithm>

#include "platform/Environment.h"

TDeclareInfo* PluginDeclare = nullptr;

namespace {

// The expansion buffer of the user name holds this many code units, the
// terminator included; a longer name is cut to fit.
constexpr std::size_t CUserNameBufferLength = 200;

void CopyDescription(TQAPluginDescription& aTarget, const std::u16string& aText) {
  // One unit is held back for the terminator, which Description() relies on to find the end of the
  // text.
  const std::size_t length = std::min<std::size_t>(aText.size(), VK_QA_DESCRIPTION_LENGTH - 1);
  std::copy_n(aText.data(), length, aTarget);
  aTarget[length] = u'\0';
}

}  // namespace

TDeclareInfo::TDeclareInfo(const std::u16string& aName, const std::u16string& aDescription,
                           const std::u16string& aKeywords) {
  if (!PluginDeclare) PluginDeclare = this;
  FFunctions.clear();
  FName = aName;
  SetAllowsUnicode(false);
  SetAllowsAnsi(false);
  CopyDescription(FInfo.Description, aDescription);
  CopyDescription(FInfo.Keywords, aKeywords);

  std::u16string userName = Platform::ExpandEnvironmentStrings(u"%username%");
  if (userName.size() > CUserNameBufferLength - 1) userName.resize(CUserNameBufferLength - 1);
  // For the name "Spellcheck" and user "ann" this gives "NorvixPlugin.Spellcheck.ann.xml";
  // SetConfigFile can replace it later.
  FConfigFile = u"NorvixPlugin." + FName + u"." + userName + u".xml";
}

TDeclareInfo::~TDeclareInfo() {
  // A later declaration never took the pointer, so its destruction must leave the first one
  // registered.
  if (PluginDeclare == this) PluginDeclare = nullptr;
}

void TDeclareInfo::AddFunction(const std::string& aName, TProcessBegin aProcessBegin,
                               TProcessEnd aProcessEnd, TProcessSegment aProcessSegment,
                               TGetFirstResult aGetFirstResult, TGetNextResult aGetNextResult) {
  FFunctions.push_back(TQAPluginFunctionInfo{aName, std::move(aProcessBegin), std::move(aProcessEnd),
                                             std::move(aProcessSegment), std::move(aGetFirstResult),
                                             std::move(aGetNextResult)});
}

std::u16string TDeclareInfo::Description() const { return std::u16string(FInfo.Description); }

TQAPluginFunctionInfo* TDeclareInfo::Function(int32_t aFunc) {
  // The pointer goes into the vector's storage, so a later AddFunction may invalidate it.
  return IsValidFunction(aFunc) ? &FFunctions[static_cast<std::size_t>(aFunc - 1)] : nullptr;
}

int32_t TDeclareInfo::FirstFunction() {
  FCurrentFunc = 1;
  return NextFunction();
}

int32_t TDeclareInfo::NextFunction() {
  // With one function, the first call returns 1 and moves the cursor to 2; further calls return 0.
  if (FCurrentFunc > 0 && FCurrentFunc <= FunctionCount()) return FCurrentFunc++;
  return 0;
}
