// File names as text: UTF-8, with the bytes of a name in an 8-bit encoding
// carried through UTF-16 unchanged (see Files.h).
#include "platform/CodePage.h"
#include "platform/Files.h"

namespace Platform {

namespace {

constexpr char16_t CEscapeBase = 0xDC00;  // + a byte 0x80..0xFF

bool IsEscape(std::u16string_view aText, size_t i) {
  const char16_t c = aText[i];
  const bool afterHigh = i > 0 && aText[i - 1] >= 0xD800 && aText[i - 1] <= 0xDBFF;
  return c >= CEscapeBase + 0x80 && c <= CEscapeBase + 0xFF && !afterHigh;
}

// The length of the well-formed UTF-8 character at aBytes[i], 0 when there is none.
size_t Utf8Length(std::string_view aBytes, size_t i) {
  const auto b = static_cast<unsigned char>(aBytes[i]);
  if (b < 0x80) return 1;
  size_t length;
  unsigned char low = 0x80, high = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3;
    if (b == 0xE0) low = 0xA0;  // no overlong form
    if (b == 0xED) high = 0x9F;  // no surrogate
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4;
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (i + length > aBytes.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    const auto c = static_cast<unsigned char>(aBytes[i + k]);
    if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF)) return 0;
  }
  return length;
}

}  // namespace

std::u16string TextFromFileName(std::string_view aName) {
  std::u16string text;
  text.reserve(aName.size());
  size_t run = 0;  // start of the well-formed bytes not yet decoded
  for (size_t i = 0; i < aName.size();) {
    const size_t length = Utf8Length(aName, i);
    if (length) {
      i += length;
      continue;
    }
    text += FromUtf8(aName.substr(run, i - run));
    text += static_cast<char16_t>(CEscapeBase + static_cast<unsigned char>(aName[i]));
    run = ++i;
  }
  text += FromUtf8(aName.substr(run));
  return text;
}

std::string FileNameFromText(std::u16string_view aText) {
  std::string name;
  name.reserve(aText.size());
  size_t run = 0;
  for (size_t i = 0; i < aText.size(); ++i) {
    if (!IsEscape(aText, i)) continue;
    name += ToUtf8(aText.substr(run, i - run));
    name += static_cast<char>(aText[i] - CEscapeBase);
    run = i + 1;
  }
  name += ToUtf8(aText.substr(run));
  return name;
}

}  // namespace Platform
