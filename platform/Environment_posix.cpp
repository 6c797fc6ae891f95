// Environment variables; names and values are UTF-8.
#include "platform/Environment.h"

#include <cstdlib>

#include "platform/CodePage.h"

namespace Platform {

std::optional<std::string> GetEnv(const std::string& aName) {
  const char* value = std::getenv(aName.c_str());
  if (!value) return std::nullopt;
  // Copied at once, because a later setenv or putenv may overwrite what getenv points to.
  return std::string(value);
}

std::u16string ExpandEnvironmentStrings(const std::u16string& aText) {
  std::u16string result;
  size_t pos = 0;
  while (pos < aText.size()) {
    const size_t open = aText.find(u'%', pos);
    if (open == std::u16string::npos) break;
    const size_t close = aText.find(u'%', open + 1);
    if (close == std::u16string::npos) break;  // a lone '%' stays
    result.append(aText, pos, open - pos);
    const std::u16string name = aText.substr(open + 1, close - open - 1);
    // GetEnv passes a C string on, so a name holding U+0000 would be cut there and could find
    // another variable; "%%" has no name and stays as written.
    const auto value = name.empty() || name.find(u'\0') != std::u16string::npos
                           ? std::nullopt
                           : GetEnv(ToUtf8(name));
    if (value) result += FromUtf8(*value);
    else result.append(aText, open, close - open + 1);  // unset: kept as written
    // Scanning resumes after the closing '%', so a %NAME% inside an inserted value is not
    // expanded.
    pos = close + 1;
  }
  result.append(aText, pos);
  return result;
}

}  // namespace Platform
