#include "tests/support/picture_files.h"

#include <stdio.h>
#include <zlib.h>

#include <algorithm>
#include <stdexcept>
#include <string_view>

#include <jpeglib.h>

namespace test_support {
namespace {

void AppendBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(value >> shift));
}

void AppendChunk(std::vector<std::uint8_t>& png, const char (&type)[5], const std::vector<std::uint8_t>& data) {
  AppendBigEndian(png, std::uint32_t(data.size()));
  const std::size_t start = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), data.begin(), data.end());
  AppendBigEndian(png, std::uint32_t(crc32(0, png.data() + start, uInt(png.size() - start))));
}

// `rows` rows of `rowBytes` zero bytes, compressed one row at a time.
std::vector<std::uint8_t> DeflatedZeroRows(std::size_t rowBytes, int rows) {
  z_stream z{};
  if (deflateInit(&z, Z_BEST_COMPRESSION) != Z_OK) throw std::runtime_error("deflateInit");
  std::vector<std::uint8_t> row(rowBytes, 0), out;
  std::uint8_t buffer[65536];
  for (int y = 0; y <= rows; ++y) {
    const bool last = y == rows;
    z.next_in = row.data();
    z.avail_in = last ? 0 : uInt(rowBytes);
    do {
      z.next_out = buffer;
      z.avail_out = sizeof buffer;
      deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
      out.insert(out.end(), buffer, buffer + (sizeof buffer - z.avail_out));
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  return out;
}

void AppendLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes = 4) {
  for (int i = 0; i < bytes; ++i) out.push_back(std::uint8_t(value >> (8 * i)));
}

// An icon of 2 x 2 red pixels: its directory and one 32-bit bitmap (the
// colour rows from the bottom, then the mask rows).
std::vector<std::uint8_t> RedIcon() {
  std::vector<std::uint8_t> bitmap;
  for (std::uint32_t v : {40u, 2u, 4u}) AppendLittleEndian(bitmap, v);  // header size, width, twice the height
  AppendLittleEndian(bitmap, 1, 2), AppendLittleEndian(bitmap, 32, 2);  // planes, bits
  for (int i = 0; i < 6; ++i) AppendLittleEndian(bitmap, 0);
  for (int i = 0; i < 4; ++i) bitmap.insert(bitmap.end(), {0, 0, 255, 255});
  for (int i = 0; i < 2; ++i) AppendLittleEndian(bitmap, 0);  // mask rows, padded to four bytes
  std::vector<std::uint8_t> icon;
  AppendLittleEndian(icon, 0, 2), AppendLittleEndian(icon, 1, 2), AppendLittleEndian(icon, 1, 2);
  icon.insert(icon.end(), {2, 2, 0, 0});
  AppendLittleEndian(icon, 1, 2), AppendLittleEndian(icon, 32, 2);
  AppendLittleEndian(icon, std::uint32_t(bitmap.size())), AppendLittleEndian(icon, 22);
  icon.insert(icon.end(), bitmap.begin(), bitmap.end());
  return icon;
}

void AppendRiffChunk(std::vector<std::uint8_t>& out, const char (&type)[5], const std::vector<std::uint8_t>& data) {
  out.insert(out.end(), type, type + 4);
  AppendLittleEndian(out, std::uint32_t(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  if (data.size() % 2) out.push_back(0);
}

// An animated cursor of one frame, the icon.
std::vector<std::uint8_t> AnimatedCursor() {
  std::vector<std::uint8_t> header;  // size, frames, steps, four unused, rate, the frames are icons
  for (std::uint32_t v : {36u, 1u, 1u, 0u, 0u, 0u, 0u, 10u, 1u}) AppendLittleEndian(header, v);
  std::vector<std::uint8_t> frames = {'f', 'r', 'a', 'm'};
  AppendRiffChunk(frames, "icon", RedIcon());
  std::vector<std::uint8_t> body = {'A', 'C', 'O', 'N'};
  AppendRiffChunk(body, "anih", header);
  AppendRiffChunk(body, "LIST", frames);
  std::vector<std::uint8_t> riff;
  AppendRiffChunk(riff, "RIFF", body);
  return riff;
}

}  // namespace

std::vector<std::uint8_t> BlankPng(int width, int height) {
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  AppendBigEndian(header, std::uint32_t(width));
  AppendBigEndian(header, std::uint32_t(height));
  header.insert(header.end(), {1, 0, 0, 0, 0});  // 1 bit of gray, deflate, filters, no interlace
  AppendChunk(png, "IHDR", header);
  // Each row: the filter byte 0 and width bits of black.
  AppendChunk(png, "IDAT", DeflatedZeroRows(1 + (std::size_t(width) + 7) / 8, height));
  AppendChunk(png, "IEND", {});
  return png;
}

std::vector<std::uint8_t> BlankJpeg(int width, int height) { return PlainJpeg(width, height, 0, 0, 0); }

std::vector<std::uint8_t> PlainJpeg(int width, int height, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  const bool gray = red == green && green == blue;
  jpeg_compress_struct c{};
  jpeg_error_mgr errors{};
  c.err = jpeg_std_error(&errors);
  jpeg_create_compress(&c);
  unsigned char* file = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &file, &size);
  c.image_width = JDIMENSION(width);
  c.image_height = JDIMENSION(height);
  c.input_components = gray ? 1 : 3;
  c.in_color_space = gray ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_start_compress(&c, TRUE);
  std::vector<JSAMPLE> row;
  for (int x = 0; x < width; ++x) {
    if (gray)
      row.push_back(red);
    else
      row.insert(row.end(), {red, green, blue});
  }
  JSAMPROW rows[] = {row.data()};
  while (c.next_scanline < c.image_height) jpeg_write_scanlines(&c, rows, 1);
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::vector<std::uint8_t> jpeg(file, file + size);
  free(file);
  return jpeg;
}

std::vector<std::uint8_t> BlankGif(int width, int height) {
  std::vector<std::uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a'};
  AppendLittleEndian(gif, std::uint32_t(width), 2), AppendLittleEndian(gif, std::uint32_t(height), 2);
  gif.insert(gif.end(), {0x80, 0, 0, 0, 0, 0, 0, 0, 0});  // a table of two colours, black and black
  gif.insert(gif.end(), {',', 0, 0, 0, 0, 1, 0, 1, 0, 0});  // the frame: at 0, 0, 1 x 1
  // Codes of three bits from the lowest: clear (4), colour 0, end (5).
  gif.insert(gif.end(), {2, 2, 0x44, 0x01, 0, ';'});
  return gif;
}

std::string SvgOfSize(int width, int height) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) + "\" height=\"" +
         std::to_string(height) + "\"><rect width=\"10\" height=\"10\"/></svg>";
}

std::vector<OtherFormatPicture> PicturesOfOtherFormats() {
  auto bytes = [](std::string_view text) { return std::vector<std::uint8_t>(text.begin(), text.end()); };
  // 2 x 2, 24 bits, rows from the top: four red pixels (blue, green, red).
  std::vector<std::uint8_t> tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 24, 0x20};
  for (int i = 0; i < 4; ++i) tga.insert(tga.end(), {0, 0, 255});
  std::vector<std::uint8_t> pnm = bytes("P6\n2 2\n255\n");
  for (int i = 0; i < 4; ++i) pnm.insert(pnm.end(), {255, 0, 0});
  // ICNS: one 256 x 256 element ("ic08") holding a PNG.
  const std::vector<std::uint8_t> png = BlankPng(256, 256);
  std::vector<std::uint8_t> icns = bytes("icns");
  AppendBigEndian(icns, std::uint32_t(16 + png.size()));
  icns.insert(icns.end(), {'i', 'c', '0', '8'});
  AppendBigEndian(icns, std::uint32_t(8 + png.size()));
  icns.insert(icns.end(), png.begin(), png.end());
  const std::string svg = SvgOfSize(10, 10);
  return {{"svg", bytes(svg)},
          {"tga", tga},
          {"pnm", pnm},
          {"xpm", bytes("/* XPM */\nstatic char *x[] = {\n\"2 2 1 1\",\n\"a c #FF0000\",\n\"aa\",\n\"aa\"};\n")},
          {"xbm", bytes("#define x_width 8\n#define x_height 2\nstatic unsigned char x_bits[] = {\n 0xff, 0x00 };\n")},
          {"icns", icns},
          {"ani", AnimatedCursor()}};
}

std::vector<std::uint8_t> JpegHeaderOfSize(int width, int height) {
  std::vector<std::uint8_t> jpeg = BlankJpeg(8, 8);
  const std::uint8_t frame[] = {0xFF, 0xC0};  // baseline frame: length, precision, height, width
  const auto at = std::search(jpeg.begin(), jpeg.end(), std::begin(frame), std::end(frame));
  if (at == jpeg.end()) throw std::runtime_error("no frame header");
  const std::size_t sizes = std::size_t(at - jpeg.begin()) + 5;
  jpeg[sizes] = std::uint8_t(height >> 8), jpeg[sizes + 1] = std::uint8_t(height);
  jpeg[sizes + 2] = std::uint8_t(width >> 8), jpeg[sizes + 3] = std::uint8_t(width);
  return jpeg;
}

}  // namespace test_support
