#pragma once
// Saves what a window shows on the screen as a PNG file: the tests and
// scripts/screenshots-windows look at the Win32 backend's dialogs with it.
// The picture is read back from the screen (the window must be on top and
// visible), and written uncompressed (stored deflate blocks), so that no
// image library is needed.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace Win32Shot {

inline uint32_t Crc(const uint8_t* aData, size_t aSize, uint32_t aCrc = 0) {
  static uint32_t table[256];
  static bool ready = false;
  if (!ready) {
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[n] = c;
    }
    ready = true;
  }
  uint32_t c = aCrc ^ 0xFFFFFFFFu;
  for (size_t i = 0; i < aSize; ++i) c = table[(c ^ aData[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

inline void Put32(std::vector<uint8_t>& o, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) o.push_back(static_cast<uint8_t>(v >> s));
}

inline void Chunk(std::vector<uint8_t>& aOut, const char* aType, const std::vector<uint8_t>& aData) {
  Put32(aOut, static_cast<uint32_t>(aData.size()));
  std::vector<uint8_t> body(aType, aType + 4);
  body.insert(body.end(), aData.begin(), aData.end());
  aOut.insert(aOut.end(), body.begin(), body.end());
  Put32(aOut, Crc(body.data(), body.size()));
}

// RGB rows (3 bytes a pixel, top row first) as a PNG file.
inline bool WritePng(const std::wstring& aPath, int aWidth, int aHeight, const std::vector<uint8_t>& aRgb) {
  std::vector<uint8_t> raw;
  for (int y = 0; y < aHeight; ++y) {
    raw.push_back(0);  // no filter
    raw.insert(raw.end(), aRgb.begin() + static_cast<ptrdiff_t>(y) * aWidth * 3,
               aRgb.begin() + static_cast<ptrdiff_t>(y + 1) * aWidth * 3);
  }
  std::vector<uint8_t> z{0x78, 0x01};
  uint32_t a = 1, b = 0;
  for (uint8_t v : raw) {
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  }
  for (size_t pos = 0; pos < raw.size() || pos == 0;) {
    size_t n = std::min<size_t>(65535, raw.size() - pos);
    z.push_back(pos + n >= raw.size() ? 1 : 0);
    z.push_back(static_cast<uint8_t>(n));
    z.push_back(static_cast<uint8_t>(n >> 8));
    z.push_back(static_cast<uint8_t>(~n));
    z.push_back(static_cast<uint8_t>(~n >> 8));
    z.insert(z.end(), raw.begin() + static_cast<ptrdiff_t>(pos), raw.begin() + static_cast<ptrdiff_t>(pos + n));
    pos += n;
    if (n == 0) break;
  }
  Put32(z, (b << 16) | a);
  std::vector<uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr;
  Put32(ihdr, static_cast<uint32_t>(aWidth));
  Put32(ihdr, static_cast<uint32_t>(aHeight));
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
  Chunk(png, "IHDR", ihdr);
  Chunk(png, "IDAT", z);
  Chunk(png, "IEND", {});
  FILE* f = _wfopen(aPath.c_str(), L"wb");
  if (!f) return false;
  bool ok = fwrite(png.data(), 1, png.size(), f) == png.size();
  return fclose(f) == 0 && ok;
}

// The window's rectangle on the screen, frame included, as a PNG file.
inline bool SaveWindow(HWND aWindow, const std::wstring& aPath) {
  RECT r;
  if (!GetWindowRect(aWindow, &r)) return false;
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return false;
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, bmp);
  BitBlt(mem, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
  GdiFlush();
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  const auto* px = static_cast<const uint8_t*>(bits);
  for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) {
    rgb[i * 3] = px[i * 4 + 2];
    rgb[i * 3 + 1] = px[i * 4 + 1];
    rgb[i * 3 + 2] = px[i * 4];
  }
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  return WritePng(aPath, w, h, rgb);
}

}  // namespace Win32Shot
