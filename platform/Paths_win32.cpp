// Path text helpers of Windows: '\' is the delimiter, '/' is accepted as one.
#include "platform/Folders.h"

namespace Platform {

namespace {

size_t LastDelimiter(const std::string& aPath) { return aPath.find_last_of("\\/"); }

}  // namespace

std::string ExtractFilePath(const std::string& aPath) {
  size_t end = LastDelimiter(aPath);
  // "C:name" names a file in the drive's current folder.
  if (end == std::string::npos && aPath.size() >= 2 && aPath[1] == ':') end = 1;
  return end == std::string::npos ? std::string() : aPath.substr(0, end + 1);
}

std::string ExtractFileName(const std::string& aPath) {
  size_t end = LastDelimiter(aPath);
  if (end == std::string::npos && aPath.size() >= 2 && aPath[1] == ':') end = 1;
  return end == std::string::npos ? aPath : aPath.substr(end + 1);
}

std::string IncludeTrailingPathDelimiter(const std::string& aPath) {
  if (aPath.empty() || aPath.back() == '\\' || aPath.back() == '/') return aPath;
  return aPath + '\\';
}

}  // namespace Platform
