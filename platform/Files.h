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
// file, never a part: writes aPath + a unique suffix in the same folder,
// flushes it to disk, then renames it over aPath. On failure the old file is
// left as it was, the partial new file removed, and false returned with the
// system's reason in aError (when given). The new file keeps the permission
// bits of the file it replaces; a new file gets 0666 less the umask.
bool ReplaceFileAtomically(const std::string& aPath, std::string_view aData,
                           std::string* aError = nullptr);

// Names (not paths) of the regular files in a folder, sorted; empty on error.
std::vector<std::string> ListFiles(const std::string& aFolder);

// The system's text for the last failure of a call in this header.
std::string LastErrorText();

}  // namespace Platform
