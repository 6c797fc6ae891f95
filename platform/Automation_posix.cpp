// No automation of other programs outside Windows: every creation fails with
// a message that says so.
#include "platform/Automation.h"

#include "platform/CodePage.h"

namespace Platform {

TAutomationObject CreateSystemAutomationObject(const std::u16string& aProgId) {
  throw EAutomationError("\"" + ToUtf8(aProgId) + "\" cannot be started: this system offers no automation of other programs.");
}

bool AutomationAvailable() { return false; }

void BringWindowToForeground(int32_t /*aWindowHandle*/) {}

}  // namespace Platform
