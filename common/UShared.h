#pragma once
// The exception of the shared utilities and the texts it carries.
#include <stdexcept>
#include <string>

namespace Vesku::Common {

// Raised when the user data folder cannot be found or made. Carries only its
// message (UTF-8 in what(), UTF-16 from Message()).
class EVesku : public std::runtime_error {
 public:
  explicit EVesku(const std::string& aMessage);
  explicit EVesku(const std::u16string& aMessage);
  std::u16string Message() const;
};

// Messages of the user-data-folder lookup.
inline constexpr const char16_t* kCannotCreateUserDataDir = u"Cannot create UserData directory";
inline constexpr const char16_t* kUserDataDirNotFound = u"UserData Directory not found";
// The system was asked for a folder kind it does not know. Our lookup asks for
// one fixed kind, so this one is not raised here; it is kept for callers that
// map their own lookups onto the same messages.
inline constexpr const char16_t* kBadUserDataCsidl = u"Bad UserData CSIDL";

}  // namespace Vesku::Common
