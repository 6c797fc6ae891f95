// Code-page conversion by the system (MultiByteToWideChar and
// WideCharToMultiByte), and the system's ANSI code page.
#include "platform/CodePage.h"

#include "platform/Win32.h"

namespace Platform {

namespace {

// Code pages whose conversion functions take no flags and no default character.
bool TakesNoFlags(uint32_t aCodePage) {
  return aCodePage == 65000 || aCodePage == 65001 || aCodePage == 42 || aCodePage == 54936 ||
         (aCodePage >= 50220 && aCodePage <= 50229) || (aCodePage >= 57002 && aCodePage <= 57011);
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

std::u16string DecodeLatin1(std::string_view aBytes) {
  std::u16string out(aBytes.size(), u'\0');
  for (size_t i = 0; i < aBytes.size(); ++i) out[i] = static_cast<unsigned char>(aBytes[i]);
  return out;
}

std::string EncodeLatin1(std::u16string_view aText) {
  std::string out(aText.size(), '?');
  for (size_t i = 0; i < aText.size(); ++i)
    if (aText[i] <= 0xFF) out[i] = static_cast<char>(aText[i]);
  return out;
}

// One character (a code unit or a surrogate pair) at a time, for text that
// the whole-text conversion refused: characters without a mapping become '?'.
std::string EncodeEach(uint32_t aCodePage, std::u16string_view aText) {
  std::string out;
  for (size_t i = 0; i < aText.size();) {
    const size_t length = i + 1 < aText.size() && IsHighSurrogate(aText[i]) && IsLowSurrogate(aText[i + 1]) ? 2 : 1;
    const auto* unit = reinterpret_cast<const wchar_t*>(aText.data() + i);
    char buffer[16];
    BOOL usedDefault = FALSE;
    const bool noFlags = TakesNoFlags(aCodePage);
    const int n = length == 1 && (IsHighSurrogate(aText[i]) || IsLowSurrogate(aText[i]))
                      ? 0
                      : WideCharToMultiByte(aCodePage, noFlags ? 0 : WC_NO_BEST_FIT_CHARS, unit,
                                            static_cast<int>(length), buffer, sizeof buffer, noFlags ? nullptr : "?",
                                            noFlags ? nullptr : &usedDefault);
    if (n <= 0 || usedDefault) out += '?';
    else out.append(buffer, static_cast<size_t>(n));
    i += length;
  }
  return out;
}

}  // namespace

bool IsCodePageSupported(uint32_t aCodePage) {
  return aCodePage == CP_UTF8 || (aCodePage != 0 && aCodePage != 1200 && aCodePage != 1201 && IsValidCodePage(aCodePage));
}

std::u16string DecodeCodePage(uint32_t aCodePage, std::string_view aBytes) {
  if (aCodePage == CP_UTF8) return FromUtf8(aBytes);
  if (!IsCodePageSupported(aCodePage)) return DecodeLatin1(aBytes);
  if (aBytes.empty()) return {};
  // Undecodable bytes come back as U+FFFD, as from the other systems.
  const int size = static_cast<int>(aBytes.size());
  const int n = MultiByteToWideChar(aCodePage, 0, aBytes.data(), size, nullptr, 0);
  if (n <= 0) return DecodeLatin1(aBytes);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(aCodePage, 0, aBytes.data(), size, out.data(), n);
  return Win32::Text16(out);
}

std::string EncodeCodePage(uint32_t aCodePage, std::u16string_view aText) {
  if (aCodePage == CP_UTF8) return ToUtf8(aText);
  if (!IsCodePageSupported(aCodePage)) return EncodeLatin1(aText);
  if (aText.empty()) return {};
  const auto* text = reinterpret_cast<const wchar_t*>(aText.data());
  const int size = static_cast<int>(aText.size());
  const bool noFlags = TakesNoFlags(aCodePage);
  BOOL usedDefault = FALSE;
  const int n = WideCharToMultiByte(aCodePage, noFlags ? 0 : WC_NO_BEST_FIT_CHARS, text, size, nullptr, 0,
                                    noFlags ? nullptr : "?", noFlags ? nullptr : &usedDefault);
  if (n <= 0) return EncodeEach(aCodePage, aText);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(aCodePage, noFlags ? 0 : WC_NO_BEST_FIT_CHARS, text, size, out.data(), n,
                      noFlags ? nullptr : "?", noFlags ? nullptr : &usedDefault);
  // Lone surrogates must become '?' in every code page; the system may drop
  // or replace them differently.
  for (const char16_t c : aText)
    if (IsHighSurrogate(c) || IsLowSurrogate(c)) return EncodeEach(aCodePage, aText);
  return out;
}

uint32_t AnsiCodePage() { return GetACP(); }

}  // namespace Platform
