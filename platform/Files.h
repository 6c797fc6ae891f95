#pragma once
// Files and folders. Paths are UTF-8 byte strings.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

bool FileExists(const std::string& aPath);       // a regular file (or link to one)
bool DirectoryExists(const std::string& aPath);
int64_t FileSize(const std::string& aPath);        // -1 when missing
// Modification stamp: seconds since the epoch, truncated to 32 bits; -1 when
// the file is missing. Only compared for equality.
int32_t FileAge(const std::string& aPath);

// Creates the folder and every missing parent; true when it exists afterwards.
bool ForceDirectories(const std::string& aPath);
bool DeleteFile(const std::string& aPath);
bool RemoveDirectory(const std::string& aPath);   // an empty folder
bool RenameFile(const std::string& aFrom, const std::string& aTo);

// The whole content of a file; empty optional when it cannot be opened or read.
std::optional<std::string> ReadFile(const std::string& aPath);

// Replaces aPath with aData so that readers see either the old or the new
// file, never a part: writes aPath + ".~<process id>-<n>.tmp" in the same
// folder, flushes it to disk, then renames it over aPath. On failure the old
// file is left as it was, the partial new file removed, and false returned
// with the system's reason in aError (when given). The new file keeps the
// permission bits of the file it replaces; a new file gets 0666 less the umask.
//
// A symbolic link (or a chain of them) at aPath stays a link: its final target
// is replaced instead, atomically in the target's folder; a dangling link's
// target is created. A link owned by another user (other than the system
// administrator) is not followed, and nothing is written (false; the reason
// says so), so a link planted in a shared folder cannot redirect the write.
//
// Temporary files of the same name left by a save whose process has gone (a
// kill, a crash) are removed from that folder first; those of live processes
// are left alone.
bool ReplaceFileAtomically(const std::string& aPath, std::string_view aData,
                           std::string* aError = nullptr);

// An exclusive advisory lock on the file aPath, for a read-merge-replace of
// files that another process (or another thread with its own TFileLock) may
// save at the same time. The lock file is created empty when missing and is
// never removed: removing it would let two savers lock two different files.
// Only savers that take the same lock wait for each other; nothing else is
// stopped from reading or writing. A symbolic link at aPath is not followed.
//
// The constructor tries for up to aTimeoutMs milliseconds (0: once) and does
// not throw; Locked() tells whether it got the lock. The lock is released by
// the destructor, and by the system when the process ends in any way.
// POSIX: flock on the open file; Windows: LockFileEx on the whole file.
class TFileLock {
 public:
  TFileLock(const std::string& aPath, uint32_t aTimeoutMs);
  ~TFileLock();
  TFileLock(const TFileLock&) = delete;
  TFileLock& operator=(const TFileLock&) = delete;

  bool Locked() const { return FHandle != -1; }

 private:
  intptr_t FHandle = -1;  // the open lock file while locked: a descriptor or a HANDLE; -1 otherwise
};

// Names (not paths) of the regular files in a folder, sorted; empty on error.
std::vector<std::string> ListFiles(const std::string& aFolder);

// The system's text for the last failure of a call in this header.
std::string LastErrorText();

}  // namespace Platform
