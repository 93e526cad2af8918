// raster.cpp: byte encoders for the generator's pictures.
#include "tools/gen_data/raster.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

#include <cstdlib>

namespace gen {

namespace {

// The stb write callback: context is the string being built, and each chunk is appended in the
// order stb emits it.
void AppendToString(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
}

// Interleaves r, g and b, plus a only when n is 4, row-major from the top row, the layout the stb
// writers take. Any other n gives three channels.
std::vector<uint8_t> Channels(const Image& img, int n) {
  std::vector<uint8_t> out;
  out.reserve(img.px.size() * n);
  for (const Rgba& p : img.px) {
    out.push_back(p.r);
    out.push_back(p.g);
    out.push_back(p.b);
    if (n == 4) out.push_back(p.a);
  }
  return out;
}

}  // namespace

std::string EncodePng(const Image& img) {
  std::vector<uint8_t> raw = Channels(img, 4);
  int len = 0;
  // The row stride is w × 4 bytes. A null result becomes an empty string; otherwise the buffer is
  // freed with stb's own allocator.
  unsigned char* png = stbi_write_png_to_mem(raw.data(), img.w * 4, img.w, img.h, 4, &len);
  if (!png) return std::string();
  std::string out(reinterpret_cast<const char*>(png), size_t(len));
  STBIW_FREE(png);
  return out;
}

std::string EncodeBmp24(const Image& img) {
  std::vector<uint8_t> raw = Channels(img, 3);
  std::string out;
  // The BMP writer receives three channels per pixel, so alpha never reaches the file.
  stbi_write_bmp_to_func(AppendToString, &out, img.w, img.h, 3, raw.data());
  return out;
}

std::string EncodeBmp32(const Image& img) {
  std::vector<uint8_t> raw = Channels(img, 4);
  std::string out;
  // Same as EncodeBmp24 but with four channels, so alpha is passed to the writer.
  stbi_write_bmp_to_func(AppendToString, &out, img.w, img.h, 4, raw.data());
  return out;
}

}  // namespace gen
