// Files and folders over the W functions of the system, so that every path a
// user may have (Turkish letters in a user or folder name) works. Paths are
// UTF-8; '/' and '\' both separate. Each failing call records the system's
// error for LastErrorText.
#include "platform/Files.h"

#include <algorithm>
#include <atomic>

#include "platform/Win32.h"

namespace Platform {

namespace {

// Queries, creates, deletes, reads, saves and lists files by path, widening paths for the system
// calls that take them. The existence, size and age queries rest on one attribute lookup, and
// ForceDirectories builds on DirectoryExists. Reading and saving hold their handles in THandle,
// and a save goes through a temporary file that is moved over the target. Failures pass through
// Fail into this shared value; a success leaves it untouched, so LastErrorText is meaningful only
// straight after a call that failed.
DWORD GLastError = 0;  // one thread calls in

// The default argument is evaluated at the call, so a bare Fail() must come before anything else
// that can change the system's last error.
bool Fail(DWORD aError = GetLastError()) {
  GLastError = aError;
  return false;
}

bool AttributesOf(const std::string& aPath, WIN32_FILE_ATTRIBUTE_DATA& aData) {
  if (aPath.empty()) return Fail(ERROR_FILE_NOT_FOUND);
  return GetFileAttributesExW(Win32::WidePath(aPath).c_str(), GetFileExInfoStandard, &aData) || Fail();
}

bool IsFolder(const WIN32_FILE_ATTRIBUTE_DATA& aData) { return aData.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY; }

// A file handle closed on every path out.
struct THandle {
  HANDLE Value = INVALID_HANDLE_VALUE;
  explicit THandle(HANDLE aValue) : Value(aValue) {}
  ~THandle() { Close(); }
  THandle(const THandle&) = delete;
  THandle& operator=(const THandle&) = delete;
  bool Valid() const { return Value != INVALID_HANDLE_VALUE; }
  // Forgetting the handle turns a second call, such as the destructor's after an explicit close,
  // into a no-op that returns true.
  bool Close() {
    const bool ok = !Valid() || CloseHandle(Value);
    Value = INVALID_HANDLE_VALUE;
    return ok;
  }
};

bool WriteAll(HANDLE aFile, std::string_view aData) {
  while (!aData.empty()) {
    // The cap keeps the count within a DWORD: uncapped, a remainder of 4294967296 bytes would be
    // cut to 0. With it, 2.5 MiB goes out as 1, 1 and 0.5 MiB when each write is complete.
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(aData.size(), 1u << 20));
    DWORD written = 0;
    if (!WriteFile(aFile, aData.data(), chunk, &written, nullptr)) return false;
    aData.remove_prefix(written);
  }
  return true;
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Where the first folder that may be created begins: after "C:\", after
// "\\server\share\" and after "\\?\C:\".
size_t RootLength(const std::string& aPath) {
  if (aPath.rfind("\\\\?\\", 0) == 0) {
    // The prefix is skipped and the rest measured alone: "\\?\C:\a" gives 3 + 4 = 7.
    const size_t rest = RootLength(aPath.substr(4));
    return rest ? rest + 4 : 4;
  }
  // "C:\a" gives 3; "C:a", relative to the drive's current folder, gives 2.
  if (aPath.size() >= 2 && aPath[1] == ':') return aPath.size() >= 3 && IsSeparator(aPath[2]) ? 3 : 2;
  if (aPath.size() >= 2 && IsSeparator(aPath[0]) && IsSeparator(aPath[1])) {
    size_t pos = aPath.find_first_of("/\\", 2);                      // end of the server name
    if (pos != std::string::npos) pos = aPath.find_first_of("/\\", pos + 1);  // end of the share name
    // "\\srv\share\a" gives 12. With no separator after the share name the whole path counts as
    // root, so no part of it is created.
    return pos == std::string::npos ? aPath.size() : pos + 1;
  }
  return IsSeparator(aPath[0]) ? 1 : 0;
}

}  // namespace

bool FileExists(const std::string& aPath) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  return AttributesOf(aPath, data) && !IsFolder(data);
}

bool DirectoryExists(const std::string& aPath) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  return AttributesOf(aPath, data) && IsFolder(data);
}

int64_t FileSize(const std::string& aPath) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!AttributesOf(aPath, data) || IsFolder(data)) return -1;
  // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  // High 1 and low 0 give 4294967296.
  return static_cast<int64_t>((uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
}

int32_t FileAge(const std::string& aPath) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!AttributesOf(aPath, data) || IsFolder(data)) return -1;
  // 100-ns intervals since 1601 to seconds since 1970.
  const uint64_t stamp = (uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
  const int64_t seconds = static_cast<int64_t>(stamp / 10000000u) - 11644473600LL;
  // Keeps the low 32 bits: second 2147483648, in 2038, becomes -2147483648, so a negative result
  // other than -1 is still a time.
  return static_cast<int32_t>(static_cast<uint32_t>(seconds));
}

bool ForceDirectories(const std::string& aPath) {
  if (aPath.empty()) return Fail(ERROR_PATH_NOT_FOUND);
  // Create each missing component from the top; an existing one is fine.
  for (size_t pos = aPath.find_first_of("/\\", RootLength(aPath));; pos = aPath.find_first_of("/\\", pos + 1)) {
    const std::string part = aPath.substr(0, pos);
    // "C:\a\b" tries "C:\a", then "C:\a\b"; the root itself is skipped. Another process may create
    // the folder between the check and the call, hence the tolerated error.
    if (part.size() > RootLength(aPath) && !DirectoryExists(part) &&
        !CreateDirectoryW(Win32::WidePath(part).c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
      return Fail();
    if (pos == std::string::npos) break;
  }
  return DirectoryExists(aPath);
}

bool DeleteFile(const std::string& aPath) { return DeleteFileW(Win32::WidePath(aPath).c_str()) || Fail(); }

bool RemoveDirectory(const std::string& aPath) { return RemoveDirectoryW(Win32::WidePath(aPath).c_str()) || Fail(); }

bool RenameFile(const std::string& aFrom, const std::string& aTo) {
  // Between volumes the system copies and then deletes, so such a move is not atomic.
  return MoveFileExW(Win32::WidePath(aFrom).c_str(), Win32::WidePath(aTo).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED) ||
         Fail();
}

std::optional<std::string> ReadFile(const std::string& aPath) {
  // Sharing all three kinds of access lets others write, rename or delete the file while it is
  // being read.
  THandle file(CreateFileW(Win32::WidePath(aPath).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file.Valid()) {
    Fail();
    return std::nullopt;
  }
  std::string content;
  char buffer[65536];
  for (;;) {
    DWORD n = 0;
    // The leading :: selects the system's function over the one being defined. A failure midway
    // discards what was already read.
    if (!::ReadFile(file.Value, buffer, sizeof buffer, &n, nullptr)) {
      Fail();
      return std::nullopt;
    }
    if (n == 0) break;
    content.append(buffer, n);
  }
  return content;
}

bool ReplaceFileAtomically(const std::string& aPath, std::string_view aData, std::string* aError) {
  static std::atomic<unsigned> counter{0};
  std::wstring temp;
  // The reason comes in as a value because deleting the temporary file can overwrite the system's
  // last error.
  auto failWith = [&](DWORD aReason) {
    if (!temp.empty()) DeleteFileW(temp.c_str());
    Fail(aReason);
    if (aError) *aError = Win32::ErrorText(aReason);
    return false;
  };
  if (aPath.empty() || IsSeparator(aPath.back())) return failWith(ERROR_DIRECTORY);

  const std::wstring target = Win32::WidePath(aPath);
  THandle file(INVALID_HANDLE_VALUE);
  for (int attempt = 0; attempt < 100 && !file.Valid(); ++attempt) {
    // The shared counter gives each attempt a new name, such as "a.txt.~1234-0.tmp", then
    // "-1.tmp". Lying beside the target keeps the final move on one volume.
    temp = target + L".~" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(counter++) + L".tmp";
    file.Value = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (!file.Valid() && GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) {
      const DWORD reason = GetLastError();
      // Nothing was created under this name, so failWith must not delete it.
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
    // The reason is saved before closing can change it; the close must precede failWith, as a file
    // opened without sharing cannot be deleted while open.
    const DWORD reason = GetLastError();
    file.Close();
    return failWith(reason);
  }
  // The unshared handle must also be closed before the move, which would otherwise fail.
  if (!file.Close()) return failWith(GetLastError());
  if (!MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return failWith(GetLastError());
  return true;
}

std::vector<std::string> ListFiles(const std::string& aFolder) {
  std::vector<std::string> names;
  std::wstring pattern = Win32::WidePath(aFolder);
  if (!pattern.empty() && pattern.back() != L'\\') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) {
    Fail();
    return names;
  }
  do {
    // The first search call already delivered an entry, so the test comes last. Skipping folders
    // also drops "." and "..".
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(Win32::Utf8(found.cFileName));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  // The search order depends on the file system; sorting by bytes makes it fixed, with "B.txt"
  // before "a.txt".
  std::sort(names.begin(), names.end());
  return names;
}

std::string LastErrorText() { return GLastError ? Win32::ErrorText(GLastError) : std::string(); }

}  // namespace Platform
