/*
 * Builds picture files byte by byte for tests: blank PNG, GIF and TIFF images, an icon, an
 * animated cursor, SVG and a few other small formats, and JPEGs compressed with libjpeg and then
 * patched. PNG and TIFF pixel data come from DeflatedZeroRows, which compresses runs of zero rows
 * so that huge pictures cost little memory. The JPEG helpers compress a small picture, locate its
 * segments with JpegSegments, and then rewrite the frame size, pad or repeat scans, or swap scan
 * data for restart markers. This yields headers that name sizes far larger than their data.
 * LibjpegRows decodes a JPEG back to RGB rows for comparison.
 */
#include "tests/support/picture_files.h"

#include <stdio.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>

#include <jpeglib.h>

namespace test_support {
namespace {

void AppendBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
  // Most significant byte first, e.g. 13 → 00 00 00 0D.
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(value >> shift));
}

void AppendChunk(std::vector<std::uint8_t>& png, const char (&type)[5], const std::vector<std::uint8_t>& data) {
  AppendBigEndian(png, std::uint32_t(data.size()));
  const std::size_t start = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), data.begin(), data.end());
  // The length counts only the data. The CRC-32 covers the type and the data, from `start`, so for
  // IEND it covers just the four type bytes.
  AppendBigEndian(png, std::uint32_t(crc32(0, png.data() + start, uInt(png.size() - start))));
}

// Rows of zero bytes, so many of so many bytes each, compressed one row at a
// time into one stream.
struct ZeroRows {
  std::size_t rowBytes;
  int rows;
};
// Rows are fed one at a time, so only one row is ever held. A 100000 x 100000 one-bit picture has
// rows of 1 + 12500 bytes, 1.25 GB in all, yet uses one 12501-byte row and the output.
std::vector<std::uint8_t> DeflatedZeroRows(const std::vector<ZeroRows>& runs) {
  z_stream z{};
  if (deflateInit(&z, Z_BEST_COMPRESSION) != Z_OK) throw std::runtime_error("deflateInit");
  std::vector<std::uint8_t> out;
  std::uint8_t buffer[65536];
  const auto compress = [&](const std::vector<std::uint8_t>& row, int flush) {
    z.next_in = const_cast<std::uint8_t*>(row.data());
    z.avail_in = uInt(row.size());
    // deflate may have more output than one buffer holds; a buffer that comes back full means more
    // may be waiting, so the loop only stops once a call leaves room.
    do {
      z.next_out = buffer;
      z.avail_out = sizeof buffer;
      deflate(&z, flush);
      out.insert(out.end(), buffer, buffer + (sizeof buffer - z.avail_out));
    } while (z.avail_out == 0);
  };
  for (const ZeroRows& run : runs) {
    const std::vector<std::uint8_t> row(run.rowBytes, 0);
    for (int y = 0; y < run.rows; ++y) compress(row, Z_NO_FLUSH);
  }
  // An empty Z_FINISH call flushes everything zlib still holds and ends the stream.
  compress({}, Z_FINISH);
  deflateEnd(&z);
  return out;
}

// The rows of a blank PNG of one bit a pixel, each its filter byte and its
// pixels: in one pass, or in the seven passes of Adam7 interlacing, each of
// every so many pixels from a start (a pass of no pixels has no rows).
std::vector<ZeroRows> BlankPngRows(int width, int height, bool interlaced) {
  // Each row is one filter byte plus the pixels rounded up to whole bytes, e.g. 10 pixels → 1 + 2
  // = 3 bytes.
  const auto rowBytes = [](std::int64_t pixels) { return std::size_t(1 + (pixels + 7) / 8); };
  if (!interlaced) return {{rowBytes(width), height}};
  struct Pass {
    int x, y, dx, dy;
  };
  constexpr Pass kAdam7[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                             {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  std::vector<ZeroRows> rows;
  for (const Pass& pass : kAdam7) {
    // Ceiling of (size − start) / step in 64 bits, e.g. width 10 in the pass starting at 4 with
    // step 8 gives (10 − 4 + 7) / 8 = 1 column; width 3 gives 0.
    const std::int64_t columns = (std::int64_t(width) - pass.x + pass.dx - 1) / pass.dx;
    const std::int64_t passRows = (std::int64_t(height) - pass.y + pass.dy - 1) / pass.dy;
    // A pass with no columns or no rows writes nothing, not even filter bytes, so it is left out.
    if (columns > 0 && passRows > 0) rows.push_back({rowBytes(columns), int(passRows)});
  }
  return rows;
}

void AppendLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes = 4) {
  // Least significant byte first; `bytes` is 2 for 16-bit fields.
  for (int i = 0; i < bytes; ++i) out.push_back(std::uint8_t(value >> (8 * i)));
}

// An icon whose directory lists `entries` entries, each of the one 32-bit
// bitmap of 2 x 2 red pixels that follows it (the colour rows from the
// bottom, then the mask rows).
std::vector<std::uint8_t> RedIcon(int entries = 1) {
  std::vector<std::uint8_t> bitmap;
  // A height of 4 covers the colour rows plus the mask rows of the 2 x 2 picture; the six zeros
  // that follow fill the rest of the 40-byte header.
  for (std::uint32_t v : {40u, 2u, 4u}) AppendLittleEndian(bitmap, v);  // header size, width, twice the height
  AppendLittleEndian(bitmap, 1, 2), AppendLittleEndian(bitmap, 32, 2);  // planes, bits
  for (int i = 0; i < 6; ++i) AppendLittleEndian(bitmap, 0);
  // Each pixel is blue, green, red and alpha, i.e. opaque red.
  for (int i = 0; i < 4; ++i) bitmap.insert(bitmap.end(), {0, 0, 255, 255});
  // The mask rows are one bit per pixel, so each of the two rows is padded to a 4-byte zero word.
  for (int i = 0; i < 2; ++i) AppendLittleEndian(bitmap, 0);  // mask rows, padded to four bytes
  std::vector<std::uint8_t> icon;
  // The directory header is reserved, type and entry count, each two bytes.
  AppendLittleEndian(icon, 0, 2), AppendLittleEndian(icon, 1, 2), AppendLittleEndian(icon, std::uint32_t(entries), 2);
  // 6 header bytes plus 16 per entry, e.g. 3 entries put the bitmap at 54; every entry points at
  // that same bitmap.
  const std::uint32_t bitmapAt = 6 + 16 * std::uint32_t(entries);
  for (int entry = 0; entry < entries; ++entry) {
    // Width 2, height 2, no palette, reserved; then planes, bit count, byte size and offset.
    icon.insert(icon.end(), {2, 2, 0, 0});
    AppendLittleEndian(icon, 1, 2), AppendLittleEndian(icon, 32, 2);
    AppendLittleEndian(icon, std::uint32_t(bitmap.size())), AppendLittleEndian(icon, bitmapAt);
  }
  icon.insert(icon.end(), bitmap.begin(), bitmap.end());
  return icon;
}

// Where each segment of a JPEG starts, from its first marker after SOI to
// its EOI: a scan's segment runs on through its data to the next marker.
std::vector<std::size_t> JpegSegments(const std::vector<std::uint8_t>& jpeg) {
  std::vector<std::size_t> starts;
  // Starts at 2 to skip SOI.
  std::size_t at = 2;
  while (at + 2 <= jpeg.size() && jpeg[at] == 0xFF) {
    starts.push_back(at);
    const std::uint8_t marker = jpeg[at + 1];
    if (marker == 0xD9) return starts;
    if (at + 4 > jpeg.size()) break;
    // The length field counts itself but not the marker, hence the 2 +.
    at += 2 + (std::size_t(jpeg[at + 2]) << 8 | jpeg[at + 3]);
    if (marker != 0xDA) continue;
    while (at + 1 < jpeg.size() && !(jpeg[at] == 0xFF && jpeg[at + 1] != 0 && (jpeg[at + 1] & 0xF8) != 0xD0)) ++at;
  }
  // Reached when the bytes end without EOI or a segment does not begin with 0xFF.
  throw std::runtime_error("not a JPEG of segments");
}

// The samples of row y of a picture of `pattern` (gray, RGB or CMYK, as
// many a pixel as `plain` has), each component set off from the first; a
// plain picture is `plain` throughout.
std::vector<JSAMPLE> PatternRow(int width, int height, int y, std::optional<JpegPattern> pattern,
                                const std::vector<JSAMPLE>& plain) {
  // Stripes alternate between 200 and 60 every 8 rows. Gradient runs from 0 on the first row to
  // 255 on the last, e.g. height 9, y 4 → 4·255/8 = 127. Photo is a horizontal ramp plus a smaller
  // vertical ramp plus noise of −16 to 15, clamped to 0–255.
  const auto level = [&](int x) {
    switch (*pattern) {
      case JpegPattern::Stripes:
        return y / 8 % 2 ? 200 : 60;
      case JpegPattern::Gradient:
        return y * 255 / std::max(1, height - 1);
      case JpegPattern::Photo:
        break;
    }
    const std::uint32_t noise = (std::uint32_t(x) * 2654435761u ^ std::uint32_t(y) * 40503u) >> 27;
    return std::clamp(40 + x * 160 / std::max(1, width) + y * 40 / std::max(1, height) + int(noise) - 16, 0, 255);
  };
  std::vector<JSAMPLE> row;
  for (int x = 0; x < width; ++x) {
    for (std::size_t component = 0; component < plain.size(); ++component) {
      if (!pattern) {
        row.push_back(plain[component]);
        continue;
      }
      const int value = level(x);
      // Odd components are inverted, and even ones are raised by 40 per component index, e.g.
      // level 100 in RGB gives 100, 155, 180.
      row.push_back(JSAMPLE(component % 2 ? 255 - value : (value + 40 * int(component)) % 256));
    }
  }
  return row;
}

// A JPEG of width x height pixels showing `pattern`, or each of the samples
// `plain` (one gray, three RGB or four CMYK ones) when there is none.
std::vector<std::uint8_t> CompressedJpeg(int width, int height, const JpegCompression& how,
                                         const std::vector<JSAMPLE>& plain,
                                         std::optional<JpegPattern> pattern = std::nullopt) {
  jpeg_compress_struct c{};
  jpeg_error_mgr errors{};
  c.err = jpeg_std_error(&errors);
  jpeg_create_compress(&c);
  unsigned char* file = nullptr;
  unsigned long size = 0;
  // libjpeg allocates the output buffer and reports it through `file` and `size`; it is copied out
  // and released with free below.
  jpeg_mem_dest(&c, &file, &size);
  c.image_width = JDIMENSION(width);
  c.image_height = JDIMENSION(height);
  c.input_components = int(plain.size());
  // Both 4:2:0 and 4:4:4 take RGB input; they differ only in sampling, set below.
  c.in_color_space = how.colours == JpegColours::Gray   ? JCS_GRAYSCALE
                     : how.colours == JpegColours::Cmyk ? JCS_CMYK
                                                        : JCS_RGB;
  // jpeg_set_defaults chooses the component setup from in_color_space, so the colour space has to
  // be set first.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, how.quality, TRUE);
  c.optimize_coding = how.optimisedTables;
  c.restart_in_rows = how.restartRows;
  c.arith_code = how.coding == JpegCoding::Arithmetic;
  // The defaults sample luma 2 x 2, giving 4:2:0; setting 1 x 1 makes every component full size.
  if (how.colours == JpegColours::Colour444) c.comp_info[0].h_samp_factor = c.comp_info[0].v_samp_factor = 1;
  // Declared outside the if because scan_info points at it until compression ends.
  jpeg_scan_info perComponent[MAX_COMPONENTS];
  if (how.scans == JpegScans::Progressive) jpeg_simple_progression(&c);
  if (how.scans == JpegScans::PerComponent) {
    for (int component = 0; component < c.num_components; ++component)
      perComponent[component] = {1, {component}, 0, 63, 0, 0};
    c.scan_info = perComponent;
    c.num_scans = c.num_components;
  }
  jpeg_start_compress(&c, TRUE);
  std::vector<JSAMPLE> row;
  while (c.next_scanline < c.image_height) {
    // A plain row is built once and reused; a patterned row is rebuilt for each scanline.
    if (row.empty() || pattern) row = PatternRow(width, height, int(c.next_scanline), pattern, plain);
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&c, rows, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::vector<std::uint8_t> jpeg(file, file + size);
  free(file);
  return jpeg;
}

// Used as emit_message so warnings from damaged test JPEGs print nothing.
void QuietWarnings(j_common_ptr, int) {}

// The JPEG of 16 x 16 black pixels compressed as `how` says, its frame
// header naming width x height.
std::vector<std::uint8_t> NamingSize(int width, int height, const JpegCompression& how) {
  const std::vector<JSAMPLE> pixel = how.colours == JpegColours::Gray   ? std::vector<JSAMPLE>{0}
                                     : how.colours == JpegColours::Cmyk ? std::vector<JSAMPLE>{255, 255, 255, 0}
                                                                        : std::vector<JSAMPLE>{0, 0, 0};
  // The real picture is always 16 x 16; only the frame header is then changed to claim width x
  // height.
  std::vector<std::uint8_t> jpeg = CompressedJpeg(16, 16, how, pixel);
  constexpr std::uint8_t kFrames[] = {0xC0, 0xC2, 0xC9, 0xCA};  // baseline, progressive, both arithmetic
  for (const std::size_t at : JpegSegments(jpeg)) {
    if (std::find(std::begin(kFrames), std::end(kFrames), jpeg[at + 1]) == std::end(kFrames)) continue;
    // SOFn layout: marker 2 bytes, length 2, precision 1, then height and width, each 2 bytes
    // big-endian.
    const std::size_t sizes = at + 5;  // after the marker, the length and the precision: height, width
    jpeg[sizes] = std::uint8_t(height >> 8), jpeg[sizes + 1] = std::uint8_t(height);
    jpeg[sizes + 2] = std::uint8_t(width >> 8), jpeg[sizes + 3] = std::uint8_t(width);
    // Only the first frame header found is patched.
    return jpeg;
  }
  throw std::runtime_error("no frame header");
}

// The blocks of a picture of width x height in `colours`.
std::size_t BlocksOf(int width, int height, JpegColours colours) {
  // Counts 8 x 8 blocks per component, rounding up. 4:2:0 chroma is half size, so each chroma
  // block covers 16 x 16 pixels, e.g. 20 x 20 gives 9 + 2·4 = 17 blocks.
  const auto blocks = [](int w, int h, int side) {
    return std::size_t((w + side - 1) / side) * ((h + side - 1) / side);
  };
  switch (colours) {
    case JpegColours::Gray:
      return blocks(width, height, 8);
    case JpegColours::Colour420:
      return blocks(width, height, 8) + 2 * blocks(width, height, 16);
    case JpegColours::Colour444:
      return 3 * blocks(width, height, 8);
    case JpegColours::Cmyk:
      break;
  }
  return 4 * blocks(width, height, 8);
}

// Where the segment of the JPEG's first scan starts, and the one after it.
std::pair<std::size_t, std::size_t> FirstScan(const std::vector<std::uint8_t>& jpeg) {
  const std::vector<std::size_t> segments = JpegSegments(jpeg);
  const auto scan =
      std::find_if(segments.begin(), segments.end(), [&jpeg](std::size_t at) { return jpeg[at + 1] == 0xDA; });
  // Returns the start of the first SOS segment and the start of the segment after it.
  return {*scan, *(scan + 1)};
}


// The JPEG's last scan repeated until it has `scans`.
void RepeatLastScan(std::vector<std::uint8_t>& jpeg, int scans) {
  const std::vector<std::size_t> segments = JpegSegments(jpeg);
  const auto written = int(std::count_if(segments.begin(), segments.end(),
                                         [&jpeg](std::size_t at) { return jpeg[at + 1] == 0xDA; }));
  // JpegSegments ends on EOI, so back() is EOI and the segment before it is copied as the last
  // scan.
  const std::size_t lastScan = segments[segments.size() - 2], end = segments.back();
  // Iterators are recomputed from offsets at each use, because each insert may move the buffer.
  const auto at = [&jpeg](std::size_t offset) { return jpeg.begin() + std::ptrdiff_t(offset); };
  const std::vector<std::uint8_t> scan(at(lastScan), at(end));
  // Copies go in front of EOI until the count is reached, e.g. 10 written and 12 wanted gives 2
  // copies; none are added when `scans` is not above the count already written.
  for (int more = written; more < scans; ++more) jpeg.insert(at(end), scan.begin(), scan.end());
}

void AppendRiffChunk(std::vector<std::uint8_t>& out, const char (&type)[5], const std::vector<std::uint8_t>& data) {
  out.insert(out.end(), type, type + 4);
  AppendLittleEndian(out, std::uint32_t(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  // The size field holds the unpadded length; an odd-sized chunk gets one pad byte.
  if (data.size() % 2) out.push_back(0);
}

// An animated cursor of one frame, the icon.
std::vector<std::uint8_t> AnimatedCursor() {
  // Nine 32-bit fields, 36 bytes, matching the size written first.
  std::vector<std::uint8_t> header;  // size, frames, steps, four unused, rate, the frames are icons
  for (std::uint32_t v : {36u, 1u, 1u, 0u, 0u, 0u, 0u, 10u, 1u}) AppendLittleEndian(header, v);
  std::vector<std::uint8_t> frames = {'f', 'r', 'a', 'm'};
  AppendRiffChunk(frames, "icon", RedIcon());
  std::vector<std::uint8_t> body = {'A', 'C', 'O', 'N'};
  AppendRiffChunk(body, "anih", header);
  AppendRiffChunk(body, "LIST", frames);
  std::vector<std::uint8_t> riff;
  // The outer RIFF chunk wraps the "ACON" form, whose anih and LIST chunks come from above.
  AppendRiffChunk(riff, "RIFF", body);
  return riff;
}

}  // namespace

std::vector<std::uint8_t> BlankPng(int width, int height, bool interlaced) {
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  AppendBigEndian(header, std::uint32_t(width));
  AppendBigEndian(header, std::uint32_t(height));
  header.insert(header.end(), {1, 0, 0, 0, std::uint8_t(interlaced)});  // 1 bit of gray, deflate, filters, interlace
  AppendChunk(png, "IHDR", header);
  // Each row is a zero filter byte followed by zero pixels, so every pixel is black.
  AppendChunk(png, "IDAT", DeflatedZeroRows(BlankPngRows(width, height, interlaced)));
  AppendChunk(png, "IEND", {});
  return png;
}

std::vector<std::uint8_t> BlankJpeg(int width, int height) { return PlainJpeg(width, height, 0, 0, 0); }

std::vector<std::uint8_t> PlainJpeg(int width, int height, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  // Equal channels give a one-component grayscale JPEG holding that shared value.
  const bool gray = red == green && green == blue;
  return CompressedJpeg(width, height, {gray ? JpegColours::Gray : JpegColours::Colour420},
                        gray ? std::vector<JSAMPLE>{red} : std::vector<JSAMPLE>{red, green, blue});
}

std::vector<std::uint8_t> CmykJpeg(int width, int height, std::uint8_t cyan, std::uint8_t magenta,
                                   std::uint8_t yellow, std::uint8_t black) {
  return CompressedJpeg(width, height, {JpegColours::Cmyk}, {cyan, magenta, yellow, black});
}

std::vector<std::uint8_t> BlankGif(int width, int height, int frames) {
  std::vector<std::uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a'};
  AppendLittleEndian(gif, std::uint32_t(width), 2), AppendLittleEndian(gif, std::uint32_t(height), 2);
  gif.insert(gif.end(), {0x80, 0, 0, 0, 0, 0, 0, 0, 0});  // a table of two colours, black and black
  for (int frame = 0; frame < frames; ++frame) {
    gif.insert(gif.end(), {',', 0, 0, 0, 0, 1, 0, 1, 0, 0});  // the frame: at 0, 0, 1 x 1
    // Codes of three bits from the lowest: clear (4), colour 0, end (5).
    gif.insert(gif.end(), {2, 2, 0x44, 0x01, 0});
  }
  // The GIF trailer.
  gif.push_back(';');
  return gif;
}

std::vector<std::uint8_t> BlankTiff(int width, int height, int pages) {
  // One strip holds the whole picture at one bit per pixel, with rows rounded to whole bytes and
  // no filter bytes.
  const std::vector<std::uint8_t> strip = DeflatedZeroRows({{(std::size_t(width) + 7) / 8, height}});
  std::vector<std::uint8_t> tiff = {'I', 'I', 42, 0};
  // The strip starts at 8, right after the header, so the first directory follows at 8 + strip
  // size.
  AppendLittleEndian(tiff, std::uint32_t(8 + strip.size()));  // the first page's directory, after the strip
  tiff.insert(tiff.end(), strip.begin(), strip.end());
  // Width, height, bits a sample, deflate, black is zero, where the strip
  // is, samples a pixel, rows a strip, the strip's bytes.
  const std::uint32_t entries[][3] = {{256, 4, std::uint32_t(width)}, {257, 4, std::uint32_t(height)},
                                      {258, 3, 1},
                                      {259, 3, 8},
                                      {262, 3, 1},
                                      {273, 4, 8},
                                      {277, 3, 1},
                                      {278, 4, std::uint32_t(height)},
                                      {279, 4, std::uint32_t(strip.size())}};
  for (int page = 0; page < pages; ++page) {
    // Each entry is a tag, a type (3 short, 4 long), a count of 1 and a 4-byte value;
    // little-endian order puts a short value in the first two bytes.
    AppendLittleEndian(tiff, std::size(entries), 2);
    for (const auto& entry : entries) {
      AppendLittleEndian(tiff, entry[0], 2), AppendLittleEndian(tiff, entry[1], 2);
      AppendLittleEndian(tiff, 1), AppendLittleEndian(tiff, entry[2]);
    }
    // The next directory follows right after this 4-byte link; every page points at the one strip
    // at offset 8.
    AppendLittleEndian(tiff, page + 1 < pages ? std::uint32_t(tiff.size() + 4) : 0);  // the next page's directory
  }
  return tiff;
}

std::vector<std::uint8_t> IconOfEntries(int entries) { return RedIcon(entries); }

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
  // The file length counts the 8-byte file header, the 8-byte element header and the PNG, hence 16
  // +.
  AppendBigEndian(icns, std::uint32_t(16 + png.size()));
  icns.insert(icns.end(), {'i', 'c', '0', '8'});
  // The element length counts its own 8-byte header plus the PNG.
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

std::vector<std::uint8_t> JpegHeaderOfSize(int width, int height, JpegColours colours, JpegScans scans,
                                           JpegCoding coding) {
  // Compresses the real 16 x 16 picture at quality 75, without optimised tables or restarts, then
  // names the requested size.
  std::vector<std::uint8_t> jpeg = NamingSize(width, height, {colours, scans, 75, false, 0, coding});
  // One-scan and arithmetic-coded files are returned unpadded. The rest get first-scan data of one
  // byte per 8 blocks, rounded up, e.g. 1000 x 1000 gray → 15625 blocks → 1954 bytes.
  if (scans == JpegScans::One || coding == JpegCoding::Arithmetic) return jpeg;
  return JpegWithFirstScanData(std::move(jpeg), (BlocksOf(width, height, colours) + 7) / 8);
}

std::vector<std::uint8_t> JpegWithFirstScanData(std::vector<std::uint8_t> jpeg, std::size_t bytes) {
  const auto [scan, next] = FirstScan(jpeg);
  // Scan data starts after the SOS marker and its length-counted header.
  const std::size_t data = scan + 2 + (std::size_t(jpeg[scan + 2]) << 8 | jpeg[scan + 3]);
  // Compares `bytes` with everything from the scan data to the end of the file, and inserts the
  // shortfall as zeros just before the next segment.
  if (jpeg.size() - data < bytes) jpeg.insert(jpeg.begin() + std::ptrdiff_t(next), bytes - (jpeg.size() - data), 0);
  return jpeg;
}

std::vector<std::uint8_t> ProgressiveJpegOfScans(int scans, int width, int height, JpegColours colours) {
  // The first scan is already padded to the claimed size; the last scan is then repeated until the
  // file has `scans` scans.
  std::vector<std::uint8_t> jpeg = JpegHeaderOfSize(width, height, colours, JpegScans::Progressive);
  RepeatLastScan(jpeg, scans);
  return jpeg;
}

std::vector<std::uint8_t> HollowProgressiveJpeg(int scans, int width, int height) {
  // Unlike ProgressiveJpegOfScans, nothing is padded, so the scans hold only the 16 x 16 picture's
  // data under the larger size.
  std::vector<std::uint8_t> jpeg = NamingSize(width, height, {JpegColours::Gray, JpegScans::Progressive});
  RepeatLastScan(jpeg, scans);
  return jpeg;
}

std::vector<std::uint8_t> JpegOfEmptyRestartSegments(int width, int height, int segments) {
  std::vector<std::uint8_t> jpeg = NamingSize(width, height, {});
  // Blocks per segment, rounded up, e.g. 64 x 64 gray is 64 blocks, so 3 segments give 22. The DRI
  // field is 16 bits, hence the limit.
  const std::size_t interval = (BlocksOf(width, height, JpegColours::Gray) + std::size_t(segments) - 1) / segments;
  if (interval > 0xFFFF) throw std::runtime_error("more blocks than the segments can have");
  const auto [scan, end] = FirstScan(jpeg);
  const std::size_t data = scan + 2 + (std::size_t(jpeg[scan + 2]) << 8 | jpeg[scan + 3]);
  std::vector<std::uint8_t> markers;
  // segments − 1 markers cycling RST0–RST7, e.g. 10 segments give D0…D7, D0.
  for (int restart = 0; restart + 1 < segments; ++restart)
    markers.insert(markers.end(), {0xFF, std::uint8_t(0xD0 + restart % 8)});
  // All coded data is removed, leaving only the markers, so every restart interval is empty.
  jpeg.erase(jpeg.begin() + std::ptrdiff_t(data), jpeg.begin() + std::ptrdiff_t(end));
  jpeg.insert(jpeg.begin() + std::ptrdiff_t(data), markers.begin(), markers.end());
  const std::uint8_t restartInterval[] = {0xFF, 0xDD, 0, 4, std::uint8_t(interval >> 8), std::uint8_t(interval)};
  // The DRI segment (length 4) goes in before SOS. This is done after the edits at `data`, which
  // lies beyond `scan`, so those offsets were still valid.
  jpeg.insert(jpeg.begin() + std::ptrdiff_t(scan), std::begin(restartInterval), std::end(restartInterval));
  return jpeg;
}

std::vector<std::uint8_t> PatternedJpeg(int width, int height, JpegPattern pattern, const JpegCompression& how) {
  const std::size_t components = how.colours == JpegColours::Gray ? 1 : how.colours == JpegColours::Cmyk ? 4 : 3;
  // The zeros only set the component count; the samples come from `pattern`.
  return CompressedJpeg(width, height, how, std::vector<JSAMPLE>(components, 0), pattern);
}

std::vector<std::uint8_t> LibjpegRows(const std::vector<std::uint8_t>& jpeg, int reduction) {
  jpeg_decompress_struct d{};
  jpeg_error_mgr errors{};
  d.err = jpeg_std_error(&errors);
  // Set after jpeg_std_error fills in its defaults, so that this handler is the one that stays.
  errors.emit_message = QuietWarnings;
  jpeg_create_decompress(&d);
  jpeg_mem_src(&d, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
  jpeg_read_header(&d, TRUE);
  d.out_color_space = JCS_RGB;
  d.scale_num = 1;
  // libjpeg scales the output by 1/reduction, e.g. 2 halves the width and the height.
  d.scale_denom = static_cast<unsigned int>(reduction);
  // Off, so that the rows depend only on the decoded coefficients, even for partial progressive
  // data.
  d.do_block_smoothing = FALSE;
  jpeg_start_decompress(&d);
  const std::size_t rowBytes = std::size_t(d.output_width) * 3;
  std::vector<std::uint8_t> rgb(rowBytes * d.output_height);
  while (d.output_scanline < d.output_height) {
    JSAMPROW row = rgb.data() + rowBytes * d.output_scanline;
    jpeg_read_scanlines(&d, &row, 1);
  }
  // Aborting ends decoding without reading on to EOI, which patched files may not reach cleanly.
  jpeg_abort_decompress(&d);
  jpeg_destroy_decompress(&d);
  return rgb;
}

}  // namespace test_support
