// Path text helpers; '/' is the path delimiter.
#include "platform/Folders.h"

namespace Platform {

// Splits and joins paths purely as text, without asking the file system; folder part plus name
// part gives back the input, as "/etc/a.ini" yields "/etc/" and "a.ini".
std::string ExtractFilePath(const std::string& aPath) {
  const auto slash = aPath.rfind('/');
  return slash == std::string::npos ? std::string() : aPath.substr(0, slash + 1);
}

std::string ExtractFileName(const std::string& aPath) {
  const auto slash = aPath.rfind('/');
  return slash == std::string::npos ? aPath : aPath.substr(slash + 1);
}

bool IsAbsolutePath(const std::string& aPath) { return !aPath.empty() && aPath[0] == '/'; }

std::string IncludeTrailingPathDelimiter(const std::string& aPath) {
  // An empty path stays empty: a '/' added to it would name the root folder.
  if (aPath.empty() || aPath.back() == '/') return aPath;
  return aPath + '/';
}

}  // namespace Platform
