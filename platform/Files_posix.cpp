// Files and folders over POSIX calls. Each failing call records errno for
// LastErrorText.
#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace Platform {

namespace {

int GLastError = 0;  // one thread calls in; no thread-local storage in a loadable library

bool Fail() {
  GLastError = errno;
  return false;
}

bool StatOf(const std::string& aPath, struct stat& aInfo) {
  if (aPath.empty()) {
    errno = ENOENT;
    return Fail();
  }
  return stat(aPath.c_str(), &aInfo) == 0 || Fail();
}

// Writes all of aData to aFd, retrying short writes and interruptions.
bool WriteAll(int aFd, std::string_view aData) {
  while (!aData.empty()) {
    const ssize_t n = write(aFd, aData.data(), aData.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    aData.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Flushes a folder so that a rename inside it survives a crash; best effort.
void SyncFolder(const std::string& aFolder) {
  const int fd = open(aFolder.empty() ? "." : aFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
}

std::string FolderOf(const std::string& aPath) {
  const auto slash = aPath.rfind('/');
  return slash == std::string::npos ? std::string() : aPath.substr(0, slash + 1);
}

}  // namespace

bool FileExists(const std::string& aPath) {
  struct stat info {};
  return StatOf(aPath, info) && S_ISREG(info.st_mode);
}

bool DirectoryExists(const std::string& aPath) {
  struct stat info {};
  return StatOf(aPath, info) && S_ISDIR(info.st_mode);
}

int64_t FileSize(const std::string& aPath) {
  struct stat info {};
  if (!StatOf(aPath, info) || !S_ISREG(info.st_mode)) return -1;
  return static_cast<int64_t>(info.st_size);
}

int32_t FileAge(const std::string& aPath) {
  struct stat info {};
  if (!StatOf(aPath, info) || !S_ISREG(info.st_mode)) return -1;
  return static_cast<int32_t>(static_cast<uint32_t>(info.st_mtime));
}

bool ForceDirectories(const std::string& aPath) {
  if (aPath.empty()) {
    errno = ENOENT;
    return Fail();
  }
  // Create each missing component from the top; an existing one is fine.
  for (size_t pos = aPath.find('/', 1);; pos = aPath.find('/', pos + 1)) {
    const std::string part = aPath.substr(0, pos);
    if (!part.empty() && mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return Fail();
    if (pos == std::string::npos) break;
  }
  return DirectoryExists(aPath);
}

bool DeleteFile(const std::string& aPath) { return unlink(aPath.c_str()) == 0 || Fail(); }

bool RemoveDirectory(const std::string& aPath) { return rmdir(aPath.c_str()) == 0 || Fail(); }

bool RenameFile(const std::string& aFrom, const std::string& aTo) {
  return rename(aFrom.c_str(), aTo.c_str()) == 0 || Fail();
}

std::optional<std::string> ReadFile(const std::string& aPath) {
  const int fd = open(aPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    Fail();
    return std::nullopt;
  }
  std::string content;
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail();
      close(fd);
      return std::nullopt;
    }
    content.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return content;
}

bool ReplaceFileAtomically(const std::string& aPath, std::string_view aData, std::string* aError) {
  static std::atomic<unsigned> counter{0};
  auto failWith = [&](const std::string& aTemp) {
    const int reason = errno;
    if (!aTemp.empty()) unlink(aTemp.c_str());
    errno = reason;
    Fail();
    if (aError) *aError = std::strerror(reason);
    return false;
  };
  if (aPath.empty() || aPath.back() == '/') {
    errno = EISDIR;
    return failWith({});
  }

  // The new file keeps the permissions of the file it replaces; a new one gets
  // the usual 0666 less the umask.
  struct stat old {};
  const bool hadOld = stat(aPath.c_str(), &old) == 0;

  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = aPath + ".~" + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".tmp";
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return failWith({});
  }
  if (fd < 0) return failWith({});

  bool ok = (!hadOld || fchmod(fd, old.st_mode & 07777) == 0) && WriteAll(fd, aData) && fsync(fd) == 0;
  int reason = errno;
  if (close(fd) != 0 && ok) {  // a late write error shows up here
    ok = false;
    reason = errno;
  }
  errno = reason;
  if (!ok || rename(temp.c_str(), aPath.c_str()) != 0) return failWith(temp);
  SyncFolder(FolderOf(aPath));
  return true;
}

std::vector<std::string> ListFiles(const std::string& aFolder) {
  std::vector<std::string> names;
  DIR* dir = opendir(aFolder.c_str());
  if (!dir) {
    Fail();
    return names;
  }
  const std::string prefix = aFolder.empty() || aFolder.back() == '/' ? aFolder : aFolder + "/";
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat info {};
    if (stat((prefix + name).c_str(), &info) == 0 && S_ISREG(info.st_mode)) names.push_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

std::string LastErrorText() { return GLastError ? std::strerror(GLastError) : std::string(); }

}  // namespace Platform
