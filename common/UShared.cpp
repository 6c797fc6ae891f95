/*
 * Converts messages between UTF-16 and the UTF-8 that std::runtime_error stores, so what() and
 * Message() carry the same text.
 */
#include "common/UShared.h"

#include "platform/CodePage.h"

namespace Vesku::Common {

EVesku::EVesku(const std::string& aMessage) : std::runtime_error(aMessage) {}

EVesku::EVesku(const std::u16string& aMessage) : std::runtime_error(Platform::ToUtf8(aMessage)) {}

std::u16string EVesku::Message() const { return Platform::FromUtf8(what()); }

}  // namespace Vesku::Common
