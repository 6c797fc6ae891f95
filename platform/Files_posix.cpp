// Files and folders over POSIX calls. Each failing call records errno for
// LastErrorText.
#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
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

// The file a save of aPath replaces: aPath itself, or the final target of the
// symbolic links at aPath. False (errno set, aRefusal filled for a refused
// link) for a loop or a link owned by another user.
bool FinalTarget(const std::string& aPath, std::string& aTarget, std::string& aRefusal) {
  aTarget = aPath;
  for (int hops = 0;; ++hops) {
    struct stat info {};
    if (lstat(aTarget.c_str(), &info) != 0) return errno == ENOENT || errno == ENOTDIR;  // a new file
    if (!S_ISLNK(info.st_mode)) return true;
    if (hops == 40) {  // the system's own limit for link chains
      errno = ELOOP;
      return false;
    }
    if (info.st_uid != geteuid() && info.st_uid != 0) {
      errno = EACCES;
      aRefusal = "The symbolic link \"" + aTarget + "\" belongs to another user and is not followed.";
      return false;
    }
    char link[4096];
    const ssize_t n = readlink(aTarget.c_str(), link, sizeof link);
    if (n < 0) return false;
    if (static_cast<size_t>(n) == sizeof link) {
      errno = ENAMETOOLONG;
      return false;
    }
    const std::string destination(link, static_cast<size_t>(n));
    aTarget = !destination.empty() && destination[0] == '/' ? destination : FolderOf(aTarget) + destination;
  }
}

// Whether "<aName>.~<pid>-<n>.tmp" names a temporary file of aName whose
// process no longer runs.
bool IsStaleTemporary(const std::string& aEntry, const std::string& aName) {
  const std::string prefix = aName + ".~";
  const std::string suffix = ".tmp";
  if (aEntry.size() <= prefix.size() + suffix.size() || aEntry.compare(0, prefix.size(), prefix) != 0 ||
      aEntry.compare(aEntry.size() - suffix.size(), suffix.size(), suffix) != 0)
    return false;
  const std::string middle = aEntry.substr(prefix.size(), aEntry.size() - prefix.size() - suffix.size());
  const size_t dash = middle.find('-');
  if (dash == 0 || dash == std::string::npos || dash > 9 || dash + 1 == middle.size()) return false;
  for (size_t i = 0; i < middle.size(); ++i)
    if (i != dash && (middle[i] < '0' || middle[i] > '9')) return false;
  const pid_t pid = static_cast<pid_t>(std::stol(middle.substr(0, dash)));
  if (pid <= 0 || pid == getpid()) return false;
  return kill(pid, 0) != 0 && errno == ESRCH;
}

// Removes the temporary files a killed save of aPath left in its folder.
void RemoveStaleTemporaries(const std::string& aPath) {
  const std::string folder = FolderOf(aPath);
  const std::string name = aPath.substr(folder.size());
  const int reason = errno;  // this clean-up is best effort: it never changes the save's reason
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) {
    errno = reason;
    return;
  }
  while (const dirent* entry = readdir(dir)) {
    if (!IsStaleTemporary(entry->d_name, name)) continue;
    struct stat info {};
    const std::string path = folder + entry->d_name;
    if (lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) unlink(path.c_str());
  }
  closedir(dir);
  errno = reason;
}

TFileStamp StampOf(const struct stat& aInfo) {
  TFileStamp stamp;
  stamp.Exists = S_ISREG(aInfo.st_mode);
  if (!stamp.Exists) return stamp;
  stamp.Volume = static_cast<uint64_t>(aInfo.st_dev);
  stamp.Id = static_cast<uint64_t>(aInfo.st_ino);
  stamp.Size = static_cast<int64_t>(aInfo.st_size);
  stamp.Modified = static_cast<int64_t>(aInfo.st_mtim.tv_sec) * 1000000000 + aInfo.st_mtim.tv_nsec;
  return stamp;
}

TReplaceHook GReplaceHook = nullptr;

int64_t MonotonicMs() {
  timespec now {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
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

TFileStamp GetFileStamp(const std::string& aPath) {
  struct stat info {};
  if (!StatOf(aPath, info)) return {};
  return StampOf(info);
}

std::optional<std::string> ReadFile(const std::string& aPath) { return ReadFile(aPath, CMaxReadSize); }

std::optional<std::string> ReadFile(const std::string& aPath, uint64_t aMaxSize, TFileStamp* aStamp) {
  const int fd = open(aPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    Fail();
    return std::nullopt;
  }
  auto fail = [fd](int aReason) -> std::optional<std::string> {
    close(fd);
    errno = aReason;
    Fail();
    return std::nullopt;
  };
  struct stat info {};
  if (fstat(fd, &info) != 0) return fail(errno);
  // A device or pipe reports no size: the limit while reading stops it.
  if (S_ISREG(info.st_mode) && static_cast<uint64_t>(info.st_size) > aMaxSize) return fail(EFBIG);
  std::string content;
  if (S_ISREG(info.st_mode)) content.reserve(static_cast<size_t>(info.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    if (static_cast<uint64_t>(n) > aMaxSize - content.size()) return fail(EFBIG);
    content.append(buffer, static_cast<size_t>(n));
  }
  if (aStamp) {
    // Taken after the read: a writer that changed the file during it changed
    // its time too, so the stamp cannot vouch for content it did not see.
    if (fstat(fd, &info) != 0) return fail(errno);
    *aStamp = StampOf(info);
  }
  close(fd);
  return content;
}

bool LastErrorIsTooLarge() { return GLastError == EFBIG; }

void SetReplaceHookForTests(TReplaceHook aHook) { GReplaceHook = aHook; }

namespace {

TReplaceResult Replace(const std::string& aPath, std::string_view aData, std::string* aError,
                       const TFileStamp* aExpected) {
  static std::atomic<unsigned> counter{0};
  auto failWith = [&](const std::string& aTemp) {
    const int reason = errno;
    if (!aTemp.empty()) unlink(aTemp.c_str());
    errno = reason;
    Fail();
    if (aError) *aError = std::strerror(reason);
    return TReplaceResult::Failed;
  };
  if (aPath.empty() || aPath.back() == '/') {
    errno = EISDIR;
    return failWith({});
  }
  // Writing through a link keeps it: the rename below would replace the link
  // itself with a plain file.
  std::string target;
  std::string refusal;
  if (!FinalTarget(aPath, target, refusal)) {
    failWith({});
    if (aError && !refusal.empty()) *aError = refusal;
    return TReplaceResult::Failed;
  }
  RemoveStaleTemporaries(target);

  // The new file keeps the permissions of the file it replaces; a new one gets
  // the usual 0666 less the umask.
  struct stat old {};
  const bool hadOld = stat(target.c_str(), &old) == 0;

  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = target + ".~" + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".tmp";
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
  if (!ok) return failWith(temp);
  if (aExpected) {
    if (GReplaceHook) GReplaceHook(target);
    if (GetFileStamp(target) != *aExpected) {
      unlink(temp.c_str());
      if (aError) *aError = "The file was changed by someone else while it was being saved.";
      return TReplaceResult::Changed;
    }
  }
  if (rename(temp.c_str(), target.c_str()) != 0) return failWith(temp);
  SyncFolder(FolderOf(target));
  return TReplaceResult::Replaced;
}

}  // namespace

bool ReplaceFileAtomically(const std::string& aPath, std::string_view aData, std::string* aError) {
  return Replace(aPath, aData, aError, nullptr) == TReplaceResult::Replaced;
}

TReplaceResult ReplaceFileIfUnchanged(const std::string& aPath, std::string_view aData, const TFileStamp& aRead,
                                      std::string* aError) {
  return Replace(aPath, aData, aError, &aRead);
}

TFileLock::TFileLock(const std::string& aPath, uint32_t aTimeoutMs) {
  // Read-write where possible: over NFS an exclusive flock needs a writable file.
  int fd = open(aPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0 && errno == EACCES) fd = open(aPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    Fail();
    return;
  }
  const int64_t deadline = MonotonicMs() + aTimeoutMs;
  for (int pause = 1;; pause = std::min(pause * 2, 20)) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
      FHandle = fd;
      return;
    }
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) break;
    if (MonotonicMs() >= deadline) {
      FBusy = true;
      break;
    }
    usleep(static_cast<useconds_t>(pause) * 1000);
  }
  Fail();
  close(fd);
}

TFileLock::~TFileLock() {
  if (FHandle == -1) return;
  // Closing the only descriptor of the open file releases the lock.
  close(static_cast<int>(FHandle));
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
