#pragma once
// Picture files of one colour and of any size, made without holding their
// pixels (a 15,000 x 15,000 PNG takes a few tens of KB and a blink), for the
// tests of the bound on picture sizes (rtl::kPicturePixelLimit). Each is a
// whole, valid picture of that size, so that a reader without the bound
// decodes it. Beside them, small pictures of the formats the program does
// not read, each whole and valid for its own loader.
#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

// Black, one bit a pixel of gray.
std::vector<std::uint8_t> BlankPng(int width, int height);
// Black, gray; a side at most 65,500.
std::vector<std::uint8_t> BlankJpeg(int width, int height);
// Of one colour; a side at most 65,500.
std::vector<std::uint8_t> PlainJpeg(int width, int height, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
// Black: a picture of width x height whose one frame, a black pixel at its
// top left, leaves the rest the background colour, black too.
std::vector<std::uint8_t> BlankGif(int width, int height);
// An SVG of a few dozen bytes that names its size.
std::string SvgOfSize(int width, int height);
// A small JPEG whose frame header names width x height: a header reader sees
// that size; the file's data ends early.
std::vector<std::uint8_t> JpegHeaderOfSize(int width, int height);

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
