// Message boxes: without a UI the message goes to standard error.
#include "platform/MessageBoxDefault.h"

namespace Platform::Detail {

int DefaultMessageBox(const std::u16string& aText, const std::u16string& aCaption, uint32_t aFlags) {
  return StandardErrorMessageBox(aText, aCaption, aFlags);
}

}  // namespace Platform::Detail
