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

// What tells one version of a file from the next: the file itself (volume and
// file number: an atomic replace makes a new one), its size and its
// modification time at the system's full resolution. Equal stamps mean the
// file was not replaced or rewritten in between (within the resolution of the
// clock for a rewrite in place of the same size).
struct TFileStamp {
  bool Exists = false;  // a regular file (or a link to one) was there
  uint64_t Volume = 0;
  uint64_t Id = 0;
  int64_t Size = 0;
  int64_t Modified = 0;
  bool operator==(const TFileStamp&) const = default;
};
// The stamp of the file at aPath (links followed); Exists false when there is
// no regular file.
TFileStamp GetFileStamp(const std::string& aPath);

// The most ReadFile(aPath) reads: 64 MiB, more than any file this library
// reads whole reaches in real use (the largest kind, a remembered word list,
// has that limit of its own), and still far from what a 32-bit host can hold.
inline constexpr uint64_t CMaxReadSize = 64u << 20;
// The whole content of a file of at most CMaxReadSize bytes; empty optional
// when it cannot be opened or read, or is larger (LastErrorIsTooLarge). A
// reader that knows a tighter bound for its kind of file uses the form below.
std::optional<std::string> ReadFile(const std::string& aPath);
// The whole content of a file that may hold anything (a user's file): refused
// without reading it (empty optional, LastErrorIsTooLarge true) when it holds
// more than aMaxSize bytes, measured before reading and enforced while
// reading, so a file that grows meanwhile is refused too. aStamp (when given)
// receives the stamp of the file that was read.
std::optional<std::string> ReadFile(const std::string& aPath, uint64_t aMaxSize, TFileStamp* aStamp = nullptr);
// Whether the last failure was a file refused for its size.
bool LastErrorIsTooLarge();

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

// ReplaceFileAtomically on the condition that aPath still is the file whose
// stamp aRead gives (aRead.Exists false: that there still is none), compared
// after the new content is on disk, just before it takes the old file's place.
// Changed: someone else wrote the file since it was read; nothing was
// written, and the caller reads it again and merges.
enum class TReplaceResult { Replaced, Changed, Failed };
TReplaceResult ReplaceFileIfUnchanged(const std::string& aPath, std::string_view aData, const TFileStamp& aRead,
                                      std::string* aError = nullptr);

// For tests: called with the target path by ReplaceFileIfUnchanged after the
// new content is written and before the comparison (a test stops or races the
// saver there). Null: nothing is called.
using TReplaceHook = void (*)(const std::string& aPath);
void SetReplaceHookForTests(TReplaceHook aHook);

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
  // Not locked because another holder kept the lock for the whole wait (as
  // opposed to a lock file that cannot be opened).
  bool Busy() const { return FBusy; }

 private:
  intptr_t FHandle = -1;
  bool FBusy = false;  // the open lock file while locked: a descriptor or a HANDLE; -1 otherwise
};

// Names (not paths) of the regular files in a folder, sorted; empty on error.
std::vector<std::string> ListFiles(const std::string& aFolder);

// File names as UTF-16 text. A name is UTF-8, except that a name made on a
// system with an 8-bit encoding holds bytes that are no part of UTF-8: each
// such byte b is carried as the lone surrogate U+DC00 + b, so the text names
// the same file when it is turned back into a name and when it is stored as
// UTF-16 and read again. Well-formed UTF-8 reads as FromUtf8 gives it.
std::u16string TextFromFileName(std::string_view aName);
std::string FileNameFromText(std::u16string_view aText);

// The system's text for the last failure of a call in this header.
std::string LastErrorText();

}  // namespace Platform
