#pragma once
#include <optional>
#include <string>

namespace Platform {

// The value of an environment variable; empty optional when unset.
std::optional<std::string> GetEnv(const std::string& aName);

// Replaces each %NAME% by the variable's value; a name that is not set (and a
// lone '%') stays as written.
std::u16string ExpandEnvironmentStrings(const std::u16string& aText);

}  // namespace Platform
