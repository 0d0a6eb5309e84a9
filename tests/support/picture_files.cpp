#include "tests/support/picture_files.h"

#include <stdio.h>
#include <zlib.h>

#include <algorithm>
#include <stdexcept>

#include <jpeglib.h>

#include "platform/gdiplus/GifWriter.h"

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

std::vector<std::uint8_t> BlankJpeg(int width, int height) {
  jpeg_compress_struct c{};
  jpeg_error_mgr errors{};
  c.err = jpeg_std_error(&errors);
  jpeg_create_compress(&c);
  unsigned char* file = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &file, &size);
  c.image_width = JDIMENSION(width);
  c.image_height = JDIMENSION(height);
  c.input_components = 1;
  c.in_color_space = JCS_GRAYSCALE;
  jpeg_set_defaults(&c);
  jpeg_start_compress(&c, TRUE);
  std::vector<JSAMPLE> row(std::size_t(width), 0);
  JSAMPROW rows[] = {row.data()};
  while (c.next_scanline < c.image_height) jpeg_write_scanlines(&c, rows, 1);
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::vector<std::uint8_t> jpeg(file, file + size);
  free(file);
  return jpeg;
}

std::vector<std::uint8_t> BlankGif(int width, int height) {
  const std::vector<std::uint32_t> black(std::size_t(width) * std::size_t(height), 0xFF000000);
  return gdip::EncodeGif(black.data(), width, height);
}

std::string SvgOfSize(int width, int height) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) + "\" height=\"" +
         std::to_string(height) + "\"><rect width=\"10\" height=\"10\"/></svg>";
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
