#pragma once
// Included ahead of every test source of the Windows build: the few POSIX
// calls the shared test sources make (setenv, unsetenv, mkdtemp), over the C
// runtime's wide functions so that values with Turkish letters survive.
// Deliberately without <windows.h>, whose macros would rename the platform
// layer's own functions in the tests.
//
// The temporary folder of Windows is named by TMP and TEMP: a test that
// points TMPDIR at its scratch folder means the temporary folder, so setting
// or clearing TMPDIR here does the same to those two.
#ifdef __cplusplus
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include <direct.h>
#include <process.h>
#include <sys/utime.h>
#include <wchar.h>

// The process environment's own setter (the C runtime's one cannot hold an
// empty value: it removes the variable); declared as <windows.h> has it.
extern "C" __declspec(dllimport) int __stdcall SetEnvironmentVariableW(const wchar_t* aName, const wchar_t* aValue);

namespace VkPosixShims {

// UTF-8 to UTF-16; bytes that are not UTF-8 pass as Latin-1.
inline std::wstring Wide(const char* aText) {
  std::wstring out;
  const auto* p = reinterpret_cast<const unsigned char*>(aText);
  while (*p) {
    unsigned code = *p, more = 0;
    if (code >= 0xF0 && code <= 0xF4) code &= 0x07, more = 3;
    else if (code >= 0xE0) code &= 0x0F, more = 2;
    else if (code >= 0xC2 && code < 0xE0) code &= 0x1F, more = 1;
    unsigned i = 1;
    for (; i <= more && (p[i] & 0xC0) == 0x80; ++i) code = code << 6 | (p[i] & 0x3F);
    if (i <= more) code = *p, more = 0;  // not UTF-8
    p += more + 1;
    if (code >= 0x10000) {
      out += static_cast<wchar_t>(0xD800 + ((code - 0x10000) >> 10));
      out += static_cast<wchar_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      out += static_cast<wchar_t>(code);
    }
  }
  return out;
}

inline int Put(const char* aName, const char* aValue) {
  if (!aName || !*aName || std::strchr(aName, '=')) {
    errno = EINVAL;
    return -1;
  }
  const std::wstring name = Wide(aName);
  // The C runtime's copy (which getenv reads) cannot hold an empty value;
  // the process environment, which the platform layer reads, can.
  const std::wstring value = aValue ? Wide(aValue) : std::wstring();
  if (_wputenv_s(name.c_str(), value.c_str()) != 0) return -1;
  if (aValue && !*aValue) SetEnvironmentVariableW(name.c_str(), L"");
  if (std::strcmp(aName, "TMPDIR") == 0) {
    _wputenv_s(L"TMP", value.c_str());
    _wputenv_s(L"TEMP", value.c_str());
  }
  return 0;
}

}  // namespace VkPosixShims

inline int setenv(const char* aName, const char* aValue, int aOverwrite) {
  if (!aOverwrite && aName && std::getenv(aName)) return 0;
  return VkPosixShims::Put(aName, aValue ? aValue : "");
}

inline int unsetenv(const char* aName) { return VkPosixShims::Put(aName, nullptr); }

// Replaces the trailing "XXXXXX" with random letters and creates that folder.
inline char* mkdtemp(char* aTemplate) {
  const size_t length = std::strlen(aTemplate);
  if (length < 6 || std::strcmp(aTemplate + length - 6, "XXXXXX") != 0) {
    errno = EINVAL;
    return nullptr;
  }
  static unsigned state = static_cast<unsigned>(std::time(nullptr)) ^ (static_cast<unsigned>(_getpid()) << 16);
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    for (size_t i = length - 6; i < length; ++i) {
      state = state * 1103515245u + 12345u;
      aTemplate[i] = kLetters[(state >> 16) % 36];
    }
    if (_wmkdir(VkPosixShims::Wide(aTemplate).c_str()) == 0) return aTemplate;
    if (errno != EEXIST) return nullptr;
  }
  return nullptr;
}
// Sets a file's access and modification times (whole seconds) by its path;
// the folder handle and flags of the POSIX call have no counterpart here.
#ifndef AT_FDCWD
#define AT_FDCWD (-100)
#endif
inline int utimensat(int, const wchar_t* aPath, const struct timespec aTimes[2], int) {
  __utimbuf64 times{};
  if (aTimes) {
    times.actime = aTimes[0].tv_sec;
    times.modtime = aTimes[1].tv_sec;
  } else {
    times.actime = times.modtime = std::time(nullptr);
  }
  return _wutime64(aPath, &times);
}
inline int utimensat(int aFolder, const char* aPath, const struct timespec aTimes[2], int aFlags) {
  return utimensat(aFolder, VkPosixShims::Wide(aPath).c_str(), aTimes, aFlags);
}
#endif  // __cplusplus
