#pragma once
// Well-known folders. Paths are UTF-8 byte strings; every folder path
// returned here ends with the path delimiter ('/'; '\' on Windows, where
// '/' is accepted in paths as well).
#include <cstdint>
#include <optional>
#include <string>

namespace Platform {

// The user's private temporary folder: $TMPDIR when set and non-empty, else
// /tmp, then a per-user sub-folder "vesku-<uid>/" created with mode 0700 when
// missing. A folder that is owned by another user, writable by group or others,
// or reached through a symbolic link owned by someone else (other than the
// superuser) is refused: then the folder cannot be determined and the result
// is empty. Our own folder that others may read is closed to mode 0700. A
// relative $TMPDIR is ignored.
std::optional<std::string> TempFolder();

// What TempFolder weighs about a candidate folder (exposed so the rules can be
// checked without other users' files).
struct TFolderFacts {
  bool IsDirectory = false;  // the path leads to a folder
  uint32_t Owner = 0;        // owner of that folder
  uint32_t Mode = 0;         // its permission bits
  bool IsLink = false;       // the path itself is a symbolic link
  uint32_t LinkOwner = 0;    // owner of that link
};
// True when the folder may be aUser's private folder: a folder owned by aUser,
// not writable by group or others, and, when reached through a link, a link
// owned by aUser or by the superuser.
bool IsPrivateFolder(const TFolderFacts& aFacts, uint32_t aUser);

// How a folder lookup of the system failed: the folder does not exist or the
// system failed in general, or the system refused the folder kind asked for.
enum class TFolderLookup { flFound, flNotFound, flBadKind };

// The roaming application-data folder: $XDG_DATA_HOME when set to an absolute
// path, else $HOME/.local/share. Empty when neither can be determined. The
// folder is not created here. On Windows: the current (not the default) path
// of CSIDL_APPDATA. aLookup, when given, receives how the lookup went.
std::optional<std::string> RoamingAppDataFolder(TFolderLookup* aLookup = nullptr);

// Where system programs live ("/usr/bin/"; the system folder on Windows).
std::string SystemFolder();

// The file of the loaded module (shared object or executable) that contains
// aAddress, e.g. the address of a function of that module. Empty when unknown.
std::string ModuleFileName(const void* aAddress);

// The file name of the running program's executable (the host process, not a
// library loaded into it). Empty when unknown.
std::string HostExecutableFileName();

// Folder part of a path, with its trailing delimiter ("a/b/c.so" -> "a/b/";
// "c" -> ""). On Windows '\' delimits as well ("C:\a\c.dll" -> "C:\a\").
std::string ExtractFilePath(const std::string& aPath);
// Name part of a path ("a/b/c.so" -> "c.so").
std::string ExtractFileName(const std::string& aPath);
// aPath with a trailing delimiter added when missing (empty stays empty):
// '/' here, '\' on Windows (where a trailing '/' counts too).
std::string IncludeTrailingPathDelimiter(const std::string& aPath);

}  // namespace Platform
