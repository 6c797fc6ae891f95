// Files and folders over the W functions of the system, so that every path a
// user may have (Turkish letters in a user or folder name) works. Paths are
// UTF-8; '/' and '\' both separate. Each failing call records the system's
// error for LastErrorText.
#include "platform/Files.h"

#include <algorithm>
#include <atomic>
#include <cwchar>

#include "platform/Win32.h"

namespace Platform {

namespace {

// Holds the last recorded failure and is not reset by a later success, so LastErrorText and
// LastErrorIsTooLarge mean something only right after a call that reported failing.
DWORD GLastError = 0;  // one thread calls in

// The default argument is evaluated at the call, so a plain Fail() picks up the thread's error
// code at that moment. Call it before any cleanup that could overwrite the code. It returns false
// so that callers can write "call || Fail()".
bool Fail(DWORD aError = GetLastError()) {
  GLastError = aError;
  return false;
}

bool AttributesOf(const std::string& aPath, WIN32_FILE_ATTRIBUTE_DATA& aData) {
  // An empty path is answered here with a fixed error, without asking the system.
  if (aPath.empty()) return Fail(ERROR_FILE_NOT_FOUND);
  return GetFileAttributesExW(Win32::WidePath(aPath).c_str(), GetFileExInfoStandard, &aData) || Fail();
}

bool IsFolder(const WIN32_FILE_ATTRIBUTE_DATA& aData) { return aData.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY; }

// A file handle closed on every path out.
struct THandle {
  HANDLE Value = INVALID_HANDLE_VALUE;
  explicit THandle(HANDLE aValue) : Value(aValue) {}
  ~THandle() { Close(); }
  // A copy would close the same handle twice.
  THandle(const THandle&) = delete;
  THandle& operator=(const THandle&) = delete;
  bool Valid() const { return Value != INVALID_HANDLE_VALUE; }
  // Closing twice is harmless: the second call finds the handle invalid and returns true. Replace
  // closes by hand to see the result, and the destructor then has nothing left to do.
  bool Close() {
    const bool ok = !Valid() || CloseHandle(Value);
    Value = INVALID_HANDLE_VALUE;
    return ok;
  }
};

// Empty data succeeds without a write. On failure nothing is recorded here; the caller must read
// the system's error before its next system call.
bool WriteAll(HANDLE aFile, std::string_view aData) {
  while (!aData.empty()) {
    // WriteFile takes a 32-bit count, so a large size must be cut before the cast. With pieces of
    // 1 MiB, 2.5 MiB of data takes three full writes.
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(aData.size(), 1u << 20));
    DWORD written = 0;
    if (!WriteFile(aFile, aData.data(), chunk, &written, nullptr)) return false;
    // Advances by what was really written, so a short write goes on with the rest.
    aData.remove_prefix(written);
  }
  return true;
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Where the first folder that may be created begins: after "C:\", after
// "\\server\share\" and after "\\?\C:\".
size_t RootLength(const std::string& aPath) {
  if (aPath.rfind("\\\\?\\", 0) == 0) {
    // The part behind the four-character prefix is measured as a path of its own: "\\?\C:\a" gives
    // 3 for "C:\a", hence 7.
    const size_t rest = RootLength(aPath.substr(4));
    return rest ? rest + 4 : 4;
  }
  // "C:\a" gives 3 and the drive-relative "C:a" gives 2.
  if (aPath.size() >= 2 && aPath[1] == ':') return aPath.size() >= 3 && IsSeparator(aPath[2]) ? 3 : 2;
  if (aPath.size() >= 2 && IsSeparator(aPath[0]) && IsSeparator(aPath[1])) {
    size_t pos = aPath.find_first_of("/\\", 2);                      // end of the server name
    if (pos != std::string::npos) pos = aPath.find_first_of("/\\", pos + 1);  // end of the share name
    // For "\\srv\share\dir" the separator after the share is at 11, so the result is 12. Without a
    // folder below the share the whole path is root, and ForceDirectories creates nothing.
    return pos == std::string::npos ? aPath.size() : pos + 1;
  }
  return IsSeparator(aPath[0]) ? 1 : 0;
}

// Whether the process aPid still runs (a process that cannot be opened for
// lack of rights runs too).
bool ProcessAlive(DWORD aPid) {
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, aPid);
  if (!process) return GetLastError() == ERROR_ACCESS_DENIED;
  // A process handle is signalled once the process has ended, so a zero wait that times out means
  // it still runs.
  const bool alive = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  CloseHandle(process);
  return alive;
}

// Deletes the temporary files "aTarget.~PID-N.tmp" that saves of processes
// which are gone left behind; this process's and live ones' stay.
void RemoveStaleTemporaries(const std::wstring& aTarget) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((aTarget + L".~*-*.tmp").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  const size_t slash = aTarget.find_last_of(L"\\/");
  const std::wstring folder = slash == std::wstring::npos ? L"" : aTarget.substr(0, slash + 1);
  // The search returns bare names, so the target is split: the folder is needed again for
  // deleting, the name for checking what was found.
  const std::wstring prefix = (slash == std::wstring::npos ? aTarget : aTarget.substr(slash + 1)) + L".~";
  do {
    const std::wstring name = found.cFileName;
    // The system's wildcard match can also hit short 8.3 names, so the real name is checked again.
    // In this loop "continue" still moves on to the next file.
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    wchar_t* end = nullptr;
    const unsigned long pid = std::wcstoul(name.c_str() + prefix.size(), &end, 10);
    // For "save.dat.~1234-0.tmp" the number read is 1234 and parsing stops at the '-'. A name
    // without digits gives 0 and is left alone.
    if (!end || *end != L'-' || pid == 0 || pid == GetCurrentProcessId() || ProcessAlive(pid)) continue;
    DeleteFileW((folder + name).c_str());
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

// The stamp of an open file.
TFileStamp StampOf(HANDLE aFile) {
  BY_HANDLE_FILE_INFORMATION info{};
  // A folder or a failed query yields the default stamp, and no error is recorded.
  if (!GetFileInformationByHandle(aFile, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return {};
  TFileStamp stamp;
  stamp.Exists = true;
  stamp.Volume = info.dwVolumeSerialNumber;
  // The high half is widened before the shift; shifting a 32-bit value by 32 would be undefined.
  stamp.Id = (uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  stamp.Size = static_cast<int64_t>((uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
  stamp.Modified =
      static_cast<int64_t>((uint64_t(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime);
  return stamp;
}

// Called by Replace between writing the temporary file and comparing stamps, and only when an
// expected stamp was given.
TReplaceHook GReplaceHook = nullptr;

}  // namespace

TFileStamp GetFileStamp(const std::string& aPath) {
  if (aPath.empty()) return {};
  // Asks for attributes only and shares everything, so looking at a file does not keep others from
  // reading, writing or deleting it. Failures give the default stamp and leave the recorded error
  // as it was.
  THandle file(CreateFileW(Win32::WidePath(aPath).c_str(), FILE_READ_ATTRIBUTES,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) return {};
  return StampOf(file.Value);
}

bool FileExists(const std::string& aPath) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  return AttributesOf(aPath, data) && !IsFolder(data);
}

bool DirectoryExists(const std::string& aPath) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  return AttributesOf(aPath, data) && IsFolder(data);
}

// Returns -1 for a folder or on failure, so 0 means an existing empty file.
int64_t FileSize(const std::string& aPath) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!AttributesOf(aPath, data) || IsFolder(data)) return -1;
  return static_cast<int64_t>((uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
}

int32_t FileAge(const std::string& aPath) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!AttributesOf(aPath, data) || IsFolder(data)) return -1;
  // 100-ns intervals since 1601 to seconds since 1970.
  const uint64_t stamp = (uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
  // A stamp of 116444736000000000 is 11644473600 seconds after 1601 and gives 0, the start of
  // 1970.
  const int64_t seconds = static_cast<int64_t>(stamp / 10000000u) - 11644473600LL;
  // Only the low 32 bits are kept, so times from 2038 on come out negative.
  return static_cast<int32_t>(static_cast<uint32_t>(seconds));
}

bool ForceDirectories(const std::string& aPath) {
  if (aPath.empty()) return Fail(ERROR_PATH_NOT_FOUND);
  // Create each missing component from the top; an existing one is fine.
  for (size_t pos = aPath.find_first_of("/\\", RootLength(aPath));; pos = aPath.find_first_of("/\\", pos + 1)) {
    // For "C:\a\b" the parts are "C:\a" and then the whole path, because substr with npos takes
    // everything.
    const std::string part = aPath.substr(0, pos);
    // The root itself is never created. ERROR_ALREADY_EXISTS is accepted because another process
    // may create the folder between the check and the call.
    if (part.size() > RootLength(aPath) && !DirectoryExists(part) &&
        !CreateDirectoryW(Win32::WidePath(part).c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
      return Fail();
    if (pos == std::string::npos) break;
  }
  // Decides the result: a component that exists as a file gets past the loop but fails here.
  return DirectoryExists(aPath);
}

bool DeleteFile(const std::string& aPath) { return DeleteFileW(Win32::WidePath(aPath).c_str()) || Fail(); }

bool RemoveDirectory(const std::string& aPath) { return RemoveDirectoryW(Win32::WidePath(aPath).c_str()) || Fail(); }

// Replaces an existing target file. Between volumes the system copies and then deletes, so the
// move is not a single step there; Replace does without the copy flag.
bool RenameFile(const std::string& aFrom, const std::string& aTo) {
  return MoveFileExW(Win32::WidePath(aFrom).c_str(), Win32::WidePath(aTo).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED) ||
         Fail();
}

std::optional<std::string> ReadFile(const std::string& aPath) { return ReadFile(aPath, CMaxReadSize); }

std::optional<std::string> ReadFile(const std::string& aPath, uint64_t aMaxSize, TFileStamp* aStamp) {
  THandle file(CreateFileW(Win32::WidePath(aPath).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file.Valid()) {
    Fail();
    return std::nullopt;
  }
  LARGE_INTEGER size{};
  // Refuses an oversized file before reading anything. If the size query fails, the check in the
  // loop still enforces the limit.
  if (GetFileSizeEx(file.Value, &size) && static_cast<uint64_t>(size.QuadPart) > aMaxSize) {
    Fail(ERROR_FILE_TOO_LARGE);
    return std::nullopt;
  }
  std::string content;
  char buffer[65536];
  for (;;) {
    DWORD n = 0;
    if (!::ReadFile(file.Value, buffer, sizeof buffer, &n, nullptr)) {
      Fail();
      return std::nullopt;
    }
    if (n == 0) break;
    // The content never exceeds aMaxSize, so the subtraction cannot wrap. With a limit of 100 and
    // 90 bytes held, a block of 11 is refused and one of 10 is kept.
    if (n > aMaxSize - content.size()) {  // grew while being read
      Fail(ERROR_FILE_TOO_LARGE);
      return std::nullopt;
    }
    content.append(buffer, n);
  }
  // Taken from the open handle, so it describes the file that was read even if the path now leads
  // to another one.
  if (aStamp) *aStamp = StampOf(file.Value);
  return content;
}

bool LastErrorIsTooLarge() { return GLastError == ERROR_FILE_TOO_LARGE; }

void SetReplaceHookForTests(TReplaceHook aHook) { GReplaceHook = aHook; }

namespace {

// Writes a temporary file beside the target, then moves it over the target, so the old content
// stays in place until the new is complete. With aExpected the move happens only if the target's
// stamp still matches.
TReplaceResult Replace(const std::string& aPath, std::string_view aData, std::string* aError,
                       const TFileStamp* aExpected) {
  static std::atomic<unsigned> counter{0};
  std::wstring temp;
  // The reason is passed by value, so deleting the temporary file cannot disturb it. A non-empty
  // temp means that this call created the file.
  auto failWith = [&](DWORD aReason) {
    if (!temp.empty()) DeleteFileW(temp.c_str());
    Fail(aReason);
    if (aError) *aError = Win32::ErrorText(aReason);
    return TReplaceResult::Failed;
  };
  if (aPath.empty() || IsSeparator(aPath.back())) return failWith(ERROR_DIRECTORY);

  const std::wstring target = Win32::WidePath(aPath);
  RemoveStaleTemporaries(target);
  THandle file(INVALID_HANDLE_VALUE);
  for (int attempt = 0; attempt < 100 && !file.Valid(); ++attempt) {
    // Same folder as the target, so the final move stays a rename. RemoveStaleTemporaries parses
    // this pattern; change both together.
    temp = target + L".~" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(counter++) + L".tmp";
    // CREATE_NEW fails on a name already in use instead of overwriting that file; the loop then
    // tries the next number, up to 100 times.
    file.Value = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (!file.Valid() && GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) {
      const DWORD reason = GetLastError();
      // The file was not created by this call, so failWith must not delete it.
      temp.clear();
      return failWith(reason);
    }
  }
  if (!file.Valid()) {
    temp.clear();
    return failWith(ERROR_FILE_EXISTS);
  }
  // The new content reaches the disk before it takes the old file's place,
  // and the move itself is written through.
  if (!WriteAll(file.Value, aData) || !FlushFileBuffers(file.Value)) {
    // Saved first, because closing the handle may change the error code.
    const DWORD reason = GetLastError();
    file.Close();
    return failWith(reason);
  }
  // Must come before the move: the file was opened without sharing and cannot be renamed while
  // open.
  if (!file.Close()) return failWith(GetLastError());
  if (aExpected) {
    if (GReplaceHook) GReplaceHook(aPath);
    if (GetFileStamp(aPath) != *aExpected) {
      // This outcome is told through the result and aError only; the error for LastErrorText is
      // not updated.
      DeleteFileW(temp.c_str());
      if (aError) *aError = "The file was changed by someone else while it was being saved.";
      return TReplaceResult::Changed;
    }
  }
  if (!MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return failWith(GetLastError());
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

std::vector<std::string> ListFiles(const std::string& aFolder) {
  std::vector<std::string> names;
  std::wstring pattern = Win32::WidePath(aFolder);
  // An empty path leaves the pattern "*", which lists the current folder.
  if (!pattern.empty() && pattern.back() != L'\\') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) {
    // The caller gets an empty list here as well as for an empty folder.
    Fail();
    return names;
  }
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(Win32::Utf8(found.cFileName));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  // Sorts by bytes for a stable order: "B" comes before "a", and "10.txt" before "9.txt".
  std::sort(names.begin(), names.end());
  return names;
}

// Creates the lock file if missing and tries at least once, even with a timeout of 0. The
// destructor releases the lock but leaves the file.
TFileLock::TFileLock(const std::string& aPath, uint32_t aTimeoutMs) {
  HANDLE file = CreateFileW(Win32::WidePath(aPath).c_str(), GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    Fail();
    return;
  }
  const DWORD start = ::GetTickCount();
  for (;;) {
    OVERLAPPED whole{};
    // Locks the range from offset 0, which may reach past the end, so an empty file can be locked
    // too.
    if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole)) {
      FHandle = reinterpret_cast<intptr_t>(file);
      return;
    }
    if (GetLastError() != ERROR_LOCK_VIOLATION && GetLastError() != ERROR_IO_PENDING) break;
    // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
    if (::GetTickCount() - start >= aTimeoutMs) {
      FBusy = true;
      break;
    }
    ::Sleep(10);
  }
  // Recorded before CloseHandle can change the error. FBusy tells a timeout from other failures.
  Fail();
  CloseHandle(file);
}

TFileLock::~TFileLock() {
  // -1 means that no lock is held; the constructor has then already closed any file it opened.
  if (FHandle == -1) return;
  HANDLE file = reinterpret_cast<HANDLE>(FHandle);
  OVERLAPPED whole{};
  // The range must be exactly the one that was locked.
  UnlockFileEx(file, 0, MAXDWORD, MAXDWORD, &whole);
  CloseHandle(file);
}

std::string LastErrorText() { return GLastError ? Win32::ErrorText(GLastError) : std::string(); }

}  // namespace Platform
