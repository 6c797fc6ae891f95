// Code-page conversion through iconv, and the code page of the user's locale.
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <bit>
#include <cerrno>
#include <map>
#include <mutex>

#include "platform/CodePage.h"
#include "platform/Environment.h"

namespace Platform {

namespace {

constexpr const char* kUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

// The iconv name of a code page; empty when we know none.
std::string IconvName(uint32_t aCodePage) {
  if (aCodePage >= 28591 && aCodePage <= 28606 && aCodePage != 28602)
    return "ISO-8859-" + std::to_string(aCodePage - 28590);
  switch (aCodePage) {
    case 65000: return "UTF-7";
    case 65001: return "UTF-8";
    case 1200: return "UTF-16LE";
    case 1201: return "UTF-16BE";
    case 20127: return "ASCII";
    case 20866: return "KOI8-R";
    case 21866: return "KOI8-U";
    case 54936: return "GB18030";
    case 51932: return "EUC-JP";
    case 51949: return "EUC-KR";
    case 950: return "BIG5";
    case 0: return {};
    default: return "CP" + std::to_string(aCodePage);  // 1250..1258, 437, 850, 866, 874, 932, ...
  }
}

// Open converters, kept for the process's life: opening one is far dearer
// than a conversion. iconv descriptors are not thread-safe, so every use
// holds the lock.
struct TConverters {
  std::mutex Lock;
  std::map<std::pair<uint32_t, bool>, iconv_t> Open;  // (code page, decode?) -> descriptor or (iconv_t)-1
  ~TConverters() {
    for (auto& [key, cd] : Open)
      if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  }
};

TConverters& Converters() {
  static TConverters converters;
  return converters;
}

// Must be called with the lock held.
iconv_t ConverterLocked(uint32_t aCodePage, bool aDecode) {
  auto& open = Converters().Open;
  const auto key = std::make_pair(aCodePage, aDecode);
  const auto found = open.find(key);
  if (found != open.end()) return found->second;
  const std::string name = IconvName(aCodePage);
  iconv_t cd = reinterpret_cast<iconv_t>(-1);
  if (!name.empty()) cd = aDecode ? iconv_open(kUtf16, name.c_str()) : iconv_open(name.c_str(), kUtf16);
  open.emplace(key, cd);
  return cd;
}

bool IsValid(iconv_t aCd) { return aCd != reinterpret_cast<iconv_t>(-1); }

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

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

bool IsCodePageSupported(uint32_t aCodePage) {
  if (aCodePage == CP_UTF8) return true;
  std::lock_guard guard(Converters().Lock);
  return IsValid(ConverterLocked(aCodePage, true)) && IsValid(ConverterLocked(aCodePage, false));
}

std::u16string DecodeCodePage(uint32_t aCodePage, std::string_view aBytes) {
  if (aCodePage == CP_UTF8) return FromUtf8(aBytes);
  std::lock_guard guard(Converters().Lock);
  const iconv_t cd = ConverterLocked(aCodePage, true);
  if (!IsValid(cd)) return DecodeLatin1(aBytes);
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial shift state

  std::u16string out;
  char16_t buffer[1024];
  char* in = const_cast<char*>(aBytes.data());
  size_t inLeft = aBytes.size();
  // Some decoders hold a character back to see whether a combining mark
  // follows (CP1258): flushing writes it out.
  auto convert = [&](bool aFlush) {
    char* outPtr = reinterpret_cast<char*>(buffer);
    size_t outLeft = sizeof buffer;
    const size_t rc = aFlush ? iconv(cd, nullptr, nullptr, &outPtr, &outLeft)
                             : iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    out.append(buffer, (sizeof buffer - outLeft) / sizeof(char16_t));
    return rc != static_cast<size_t>(-1) || errno == E2BIG;
  };
  while (inLeft > 0) {
    if (convert(false)) continue;
    // EILSEQ: an undecodable byte; EINVAL: a sequence cut off at the end.
    convert(true);
    out += u'\uFFFD';
    ++in;
    --inLeft;
  }
  convert(true);
  return out;
}

std::string EncodeCodePage(uint32_t aCodePage, std::u16string_view aText) {
  if (aCodePage == CP_UTF8) return ToUtf8(aText);
  std::lock_guard guard(Converters().Lock);
  const iconv_t cd = ConverterLocked(aCodePage, false);
  if (!IsValid(cd)) return EncodeLatin1(aText);
  iconv(cd, nullptr, nullptr, nullptr, nullptr);

  std::string out;
  char buffer[4096];
  char* in = reinterpret_cast<char*>(const_cast<char16_t*>(aText.data()));
  size_t inLeft = aText.size() * sizeof(char16_t);
  auto drain = [&](bool aFlushState) {
    for (;;) {
      char* outPtr = buffer;
      size_t outLeft = sizeof buffer;
      const size_t rc = aFlushState ? iconv(cd, nullptr, nullptr, &outPtr, &outLeft)
                                    : iconv(cd, &in, &inLeft, &outPtr, &outLeft);
      out.append(buffer, sizeof buffer - outLeft);
      if (rc != static_cast<size_t>(-1) || errno != E2BIG) return rc;
    }
  };
  while (inLeft > 0) {
    if (drain(false) != static_cast<size_t>(-1)) break;
    // A character without a mapping (or a lone surrogate): end any shift
    // sequence, write '?' and skip the character, both halves of a pair.
    drain(true);
    out += '?';
    const auto* unit = reinterpret_cast<const char16_t*>(in);
    const size_t units = inLeft / sizeof(char16_t);
    const size_t skip = units >= 2 && IsHighSurrogate(unit[0]) && IsLowSurrogate(unit[1]) ? 2 : 1;
    in += skip * sizeof(char16_t);
    inLeft -= skip * sizeof(char16_t);
  }
  drain(true);
  return out;
}

uint32_t AnsiCodePage() {
  std::string name = "C";
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const auto value = GetEnv(variable);
    if (value && !value->empty()) {
      name = *value;
      break;
    }
  }
  if (name == "C" || name == "POSIX") return 1252;

  // The charset is part of the name ("tr_TR.UTF-8@euro"); without one, the
  // locale's own default charset counts ("tr_TR" is ISO-8859-9).
  std::string charset;
  if (const auto dot = name.find('.'); dot != std::string::npos)
    charset = name.substr(dot + 1, name.find('@', dot) - dot - 1);
  if (charset.empty()) {
    const locale_t locale = newlocale(LC_CTYPE_MASK, name.c_str(), static_cast<locale_t>(nullptr));
    if (!locale) return CP_UTF8;
    charset = nl_langinfo_l(CODESET, locale);
    freelocale(locale);
  }
  const uint32_t cp = CodePageOfCharset(charset);
  if (cp == 20127) return 1252;  // plain ASCII: the ANSI page that contains it
  return cp ? cp : CP_UTF8;
}

}  // namespace Platform
