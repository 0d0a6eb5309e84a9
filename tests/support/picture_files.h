#pragma once
// Picture files of one colour and of any size, made without holding their
// pixels (a 15,000 x 15,000 PNG takes a few tens of KB and a blink), for the
// tests of the bound on picture sizes (rtl::kPicturePixelLimit). Each is a
// whole, valid picture of that size, so that a reader without the bound
// decodes it.
#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

// Black, one bit a pixel of gray.
std::vector<std::uint8_t> BlankPng(int width, int height);
// Black, gray; a side at most 65,500.
std::vector<std::uint8_t> BlankJpeg(int width, int height);
// Black, through our own GIF writer (it holds the pixels while writing).
std::vector<std::uint8_t> BlankGif(int width, int height);
// An SVG of a few dozen bytes that names its size.
std::string SvgOfSize(int width, int height);
// A small JPEG whose frame header names width x height: a header reader sees
// that size; the file's data ends early.
std::vector<std::uint8_t> JpegHeaderOfSize(int width, int height);

}  // namespace test_support
