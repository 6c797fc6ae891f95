// UTF-8 <-> UTF-16 without any library: the conversions are hot and their
// treatment of bad input must be the same everywhere.
#include "platform/CodePage.h"

namespace Platform {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

void AppendUtf8(std::string& aOut, uint32_t aCode) {
  if (aCode < 0x80) {
    aOut += static_cast<char>(aCode);
  } else if (aCode < 0x800) {
    aOut += static_cast<char>(0xC0 | (aCode >> 6));
    aOut += static_cast<char>(0x80 | (aCode & 0x3F));
  } else if (aCode < 0x10000) {
    aOut += static_cast<char>(0xE0 | (aCode >> 12));
    aOut += static_cast<char>(0x80 | ((aCode >> 6) & 0x3F));
    aOut += static_cast<char>(0x80 | (aCode & 0x3F));
  } else {
    aOut += static_cast<char>(0xF0 | (aCode >> 18));
    aOut += static_cast<char>(0x80 | ((aCode >> 12) & 0x3F));
    aOut += static_cast<char>(0x80 | ((aCode >> 6) & 0x3F));
    aOut += static_cast<char>(0x80 | (aCode & 0x3F));
  }
}

}  // namespace

std::string ToUtf8(std::u16string_view aText) {
  std::string out;
  out.reserve(aText.size());
  for (size_t i = 0; i < aText.size(); ++i) {
    const char16_t c = aText[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < aText.size() && aText[i + 1] >= 0xDC00 && aText[i + 1] <= 0xDFFF) {
      AppendUtf8(out, 0x10000 + ((c - 0xD800u) << 10) + (aText[i + 1] - 0xDC00u));
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      AppendUtf8(out, kReplacement);  // a lone surrogate has no UTF-8 form
    } else {
      AppendUtf8(out, c);
    }
  }
  return out;
}

// Each ill-formed sequence (the longest prefix of a valid sequence, or a
// single bad byte) becomes one U+FFFD, so decoding resumes at the next byte
// that may start a character.
std::u16string FromUtf8(std::string_view aText) {
  std::u16string out;
  out.reserve(aText.size());
  const size_t n = aText.size();
  size_t i = 0;
  while (i < n) {
    const auto b = static_cast<unsigned char>(aText[i]);
    if (b < 0x80) {
      out += static_cast<char16_t>(b);
      ++i;
      continue;
    }
    int more = 0;
    uint32_t code = 0;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
      more = 1, code = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      more = 2, code = b & 0x0F;
      if (b == 0xE0) low = 0xA0;         // no overlong forms
      if (b == 0xED) high = 0x9F;        // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
      more = 3, code = b & 0x07;
      if (b == 0xF0) low = 0x90;         // no overlong forms
      if (b == 0xF4) high = 0x8F;        // nothing above U+10FFFF
    } else {
      out += kReplacement;
      ++i;
      continue;
    }
    size_t j = i + 1;
    bool complete = true;
    for (int k = 0; k < more; ++k, ++j) {
      const auto c = j < n ? static_cast<unsigned char>(aText[j]) : 0;
      if (j >= n || c < (k == 0 ? low : 0x80) || c > (k == 0 ? high : 0xBF)) {
        complete = false;
        break;
      }
      code = (code << 6) | (c & 0x3F);
    }
    if (!complete) {
      out += kReplacement;
      i = j;
      continue;
    }
    if (code >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(code);
    }
    i = j;
  }
  return out;
}

}  // namespace Platform
