#pragma once
// Picture files of one colour and of any size, made without holding their
// pixels (a 15,000 x 15,000 PNG takes a few tens of KB and a blink), for the
// tests of the bounds on what a picture may cost (rtl::kPicturePixelLimit,
// the JPEG bounds of rtl::DecodeJpeg). Each is a whole, valid picture of that
// size, so that a reader without the bound decodes it, except the JPEG
// headers, whose data ends early. Beside them, small pictures of the formats
// the program does not read, each whole and valid for its own loader.
#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

// Black, one bit a pixel of gray; interlaced, its rows come in seven passes.
std::vector<std::uint8_t> BlankPng(int width, int height, bool interlaced = false);
// Black, gray; a side at most 65,500.
std::vector<std::uint8_t> BlankJpeg(int width, int height);
// Of one colour; a side at most 65,500.
std::vector<std::uint8_t> PlainJpeg(int width, int height, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
// Black: a picture of width x height whose frames, each a black pixel at its
// top left, leave the rest the background colour, black too.
std::vector<std::uint8_t> BlankGif(int width, int height, int frames = 1);
// Black, one bit a pixel, of `pages` pages of width x height (deflated; a
// page of 4,096 x 4,096 takes a few KB).
std::vector<std::uint8_t> BlankTiff(int width, int height, int pages);
// An icon whose directory lists `entries` entries of 2 x 2 red pixels, all
// of one bitmap.
std::vector<std::uint8_t> IconOfEntries(int entries);
// An SVG of a few dozen bytes that names its size.
std::string SvgOfSize(int width, int height);
// How a JPEG stores its colours.
enum class JpegColours {
  Gray,
  Colour420,  // YCbCr, the colours at half the resolution both ways, as photos are
  Colour444,  // YCbCr, the colours at full resolution
  Cmyk,       // four components, as Adobe writes them
};
// How a JPEG's data is laid out in scans.
enum class JpegScans {
  One,           // baseline, every component in the one scan
  PerComponent,  // baseline, a scan for each component
  Progressive,   // libjpeg's progressive scans
};
// How a made JPEG's data is coded.
enum class JpegCoding { Huffman, Arithmetic };
// How a made JPEG is compressed.
struct JpegCompression {
  JpegColours colours = JpegColours::Gray;
  JpegScans scans = JpegScans::One;
  int quality = 75;
  bool optimisedTables = false;  // Huffman tables made for the picture, not the standard ones
  int restartRows = 0;           // a restart marker every so many rows of blocks; 0: none
  JpegCoding coding = JpegCoding::Huffman;
};
// What a made JPEG shows.
enum class JpegPattern {
  Stripes,   // bands of 8 rows, alternately dark and light
  Gradient,  // from dark at the top to light at the bottom
  Photo,     // a gradient across with noise in every sample, as a camera's picture is
};
// A whole JPEG of width x height pixels showing `pattern`, its colour
// components each set off from the first.
std::vector<std::uint8_t> PatternedJpeg(int width, int height, JpegPattern pattern, const JpegCompression& how);
// What plain libjpeg decodes from `jpeg` at 1/`reduction` of its size, as
// the program decodes (RGB, 3 bytes a pixel, rows without padding; no block
// smoothing), as far as its data goes and, past its end, as libjpeg fills
// the blocks it lacks. A header libjpeg cannot read ends the program with
// its message.
std::vector<std::uint8_t> LibjpegRows(const std::vector<std::uint8_t>& jpeg, int reduction = 1);
// A small JPEG whose frame header names width x height over the data of a
// black picture of 16 x 16: a header reader sees that size; the file's data
// ends early. A multi-scan one in Huffman coding holds, as a real picture
// must, a bit for each block of the size named after its first scan's
// header (JpegWithFirstScanData).
std::vector<std::uint8_t> JpegHeaderOfSize(int width, int height, JpegColours colours = JpegColours::Gray,
                                           JpegScans scans = JpegScans::One,
                                           JpegCoding coding = JpegCoding::Huffman);
// A progressive JPEG of black pixels in `scans` scans (at least libjpeg's
// 6 for gray, 10 for colour: its last scan, of the first component, is
// repeated): whole at 16 x 16; at any other size a JpegHeaderOfSize, whose
// data ends early.
std::vector<std::uint8_t> ProgressiveJpegOfScans(int scans, int width = 16, int height = 16,
                                                 JpegColours colours = JpegColours::Gray);
// `jpeg` with zero bytes added to the end of its first scan's data (the DC
// codes of a plain picture, a bit a block, in a progressive one), so that
// `bytes` follow that scan's header to the end of the file; as it is when
// as many already do.
std::vector<std::uint8_t> JpegWithFirstScanData(std::vector<std::uint8_t> jpeg, std::size_t bytes);
// A progressive gray JPEG of `scans` scans naming width x height over the
// data of 16 x 16 pixels alone: a few kilobytes, its first scan's data far
// short of a bit a block.
std::vector<std::uint8_t> HollowProgressiveJpeg(int scans, int width, int height);
// A baseline gray JPEG naming width x height whose data is `segments`
// restart segments that hold nothing, only the markers between them: under
// a kilobyte, however many blocks they claim.
std::vector<std::uint8_t> JpegOfEmptyRestartSegments(int width, int height, int segments);
// A whole JPEG of one colour, given as CMYK the way Adobe writes it (255
// is no ink).
std::vector<std::uint8_t> CmykJpeg(int width, int height, std::uint8_t cyan, std::uint8_t magenta,
                                   std::uint8_t yellow, std::uint8_t black);

// A small picture in a format the program's pictures never come in, which
// gdk-pixbuf's loader of that format decodes.
struct OtherFormatPicture {
  std::string format;  // gdk-pixbuf's name of the loader: "svg", "tga", ...
  std::vector<std::uint8_t> bytes;
};
// One of each: SVG, TGA, PNM, XPM, XBM, ICNS (holding a PNG) and ANI
// (holding an icon).
std::vector<OtherFormatPicture> PicturesOfOtherFormats();

}  // namespace test_support
