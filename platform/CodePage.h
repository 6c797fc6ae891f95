#pragma once
// Text conversion between UTF-16 and 8-bit code pages named by their Windows
// code-page numbers (1252, 1254, 28591..28605 = ISO-8859-1..15, 65000 = UTF-7,
// 65001 = UTF-8, 20866 = KOI8-R, 21866 = KOI8-U, ...), through iconv.
#include <cstdint>
#include <string>
#include <string_view>

namespace Platform {

constexpr uint32_t CP_UTF8 = 65001;

// True when the code page can be converted on this machine.
bool IsCodePageSupported(uint32_t aCodePage);

// Bytes in aCodePage to UTF-16. Bytes that cannot be decoded become U+FFFD; an
// unsupported code page decodes as Latin-1 (each byte one code unit).
std::u16string DecodeCodePage(uint32_t aCodePage, std::string_view aBytes);
// UTF-16 to bytes in aCodePage; characters without a mapping (and lone
// surrogates) become '?'. An unsupported code page encodes as Latin-1.
std::string EncodeCodePage(uint32_t aCodePage, std::u16string_view aText);

// The system ANSI code page: the code page of the user's locale (LC_ALL,
// LC_CTYPE, LANG in that order); UTF-8 locales and an unknown charset give
// 65001, the C/POSIX locale gives 1252.
uint32_t AnsiCodePage();

// The code page of a character-set name as locales, iconv and dictionaries
// write them ("UTF-8", "utf8", "ISO8859-9", "ISO-8859-15", "CP1254",
// "windows-1254", "microsoft-cp1251", "KOI8-R", ...); 0 when unknown.
uint32_t CodePageOfCharset(std::string_view aCharset);

// UTF-8 <-> UTF-16; invalid input becomes U+FFFD, lone surrogates likewise.
std::string ToUtf8(std::u16string_view aText);
std::u16string FromUtf8(std::string_view aText);

}  // namespace Platform
