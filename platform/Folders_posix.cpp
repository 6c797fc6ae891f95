// Well-known folders on a POSIX system.
#include "platform/Folders.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <sstream>

#include "platform/Environment.h"
#include "platform/Files.h"

namespace Platform {

namespace {

bool IsAbsolute(const std::optional<std::string>& aPath) { return aPath && !aPath->empty() && (*aPath)[0] == '/'; }

std::string WithoutTrailingSlashes(std::string aPath) {
  while (aPath.size() > 1 && aPath.back() == '/') aPath.pop_back();
  return aPath;
}

bool IsTrustedLinkOwner(uint32_t aOwner, uint32_t aUser) { return aOwner == aUser || aOwner == 0; }

// The file mapped at aAddress, from /proc/self/maps ("start-end perms offset
// dev inode path"); empty when none.
std::string MappedFileName(const void* aAddress) {
  const auto maps = ReadFile("/proc/self/maps");
  if (!maps) return {};
  const auto address = reinterpret_cast<uintptr_t>(aAddress);
  std::istringstream lines(*maps);
  std::string line;
  while (std::getline(lines, line)) {
    uintptr_t start = 0, end = 0;
    char dash = 0;
    std::istringstream fields(line);
    fields >> std::hex >> start >> dash >> end;
    if (!fields || dash != '-' || address < start || address >= end) continue;
    const auto path = line.find('/');
    return path == std::string::npos ? std::string() : line.substr(path);
  }
  return {};
}

}  // namespace

bool IsPrivateFolder(const TFolderFacts& aFacts, uint32_t aUser) {
  if (aFacts.IsLink && !IsTrustedLinkOwner(aFacts.LinkOwner, aUser)) return false;
  return aFacts.IsDirectory && aFacts.Owner == aUser && (aFacts.Mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::optional<std::string> TempFolder() {
  const uint32_t user = geteuid();
  // A relative TMPDIR would depend on the working folder: ignore it.
  const auto tmpdir = GetEnv("TMPDIR");
  const std::string base = WithoutTrailingSlashes(IsAbsolute(tmpdir) ? *tmpdir : "/tmp");

  // The base may be a shared folder such as /tmp; only a link there must be
  // trustworthy. The private sub-folder below it is checked in full.
  struct stat info {};
  if (lstat(base.c_str(), &info) != 0) return std::nullopt;
  if (S_ISLNK(info.st_mode) && !IsTrustedLinkOwner(info.st_uid, user)) return std::nullopt;

  const std::string folder = (base == "/" ? "" : base) + "/vesku-" + std::to_string(user);
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;

  TFolderFacts facts;
  if (lstat(folder.c_str(), &info) != 0) return std::nullopt;
  facts.IsLink = S_ISLNK(info.st_mode);
  facts.LinkOwner = info.st_uid;
  if (stat(folder.c_str(), &info) != 0) return std::nullopt;
  facts.IsDirectory = S_ISDIR(info.st_mode);
  facts.Owner = info.st_uid;
  facts.Mode = info.st_mode & 07777;
  if (!IsPrivateFolder(facts, user)) return std::nullopt;
  // Our own folder that others may read or enter: close it.
  if ((facts.Mode & 077) != 0 && chmod(folder.c_str(), 0700) != 0) return std::nullopt;
  return folder + "/";
}

std::optional<std::string> RoamingAppDataFolder(TFolderLookup* aLookup) {
  if (aLookup) *aLookup = TFolderLookup::flFound;
  const auto dataHome = GetEnv("XDG_DATA_HOME");
  if (IsAbsolute(dataHome)) return IncludeTrailingPathDelimiter(*dataHome);
  const auto home = GetEnv("HOME");
  if (IsAbsolute(home)) return IncludeTrailingPathDelimiter(*home) + ".local/share/";
  if (aLookup) *aLookup = TFolderLookup::flNotFound;
  return std::nullopt;
}

std::string SystemFolder() { return "/usr/bin/"; }

std::string ModuleFileName(const void* aAddress) {
  Dl_info info{};
  link_map* module = nullptr;
  if (!aAddress || dladdr1(aAddress, &info, reinterpret_cast<void**>(&module), RTLD_DL_LINKMAP) == 0)
    return {};
  // The executable itself has no name of its own in the loader's list (the
  // loader reports argv[0] instead): ask the kernel for it.
  if (!module || !module->l_prev || !info.dli_fname || !*info.dli_fname) return HostExecutableFileName();
  if (info.dli_fname[0] == '/') return info.dli_fname;
  // Loaded by a relative path, which the working folder may no longer
  // resolve: the kernel knows the mapped file.
  const std::string mapped = MappedFileName(aAddress);
  return mapped.empty() ? info.dli_fname : mapped;
}

std::string HostExecutableFileName() {
  std::string buffer(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (n <= 0 || static_cast<size_t>(n) >= buffer.size()) return {};
  buffer.resize(static_cast<size_t>(n));
  return buffer;
}

}  // namespace Platform
