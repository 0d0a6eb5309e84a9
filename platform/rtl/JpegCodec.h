#pragma once
/* libjpeg-turbo calls kept in a C frame: libjpeg reports errors by longjmp,
 * which must never cross C++ frames. Every function returns 0 on success, or
 * -1 with a message in `error` (always terminated). The callbacks a decode
 * is given are called between libjpeg's calls, never through them, and must
 * not throw. */
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* What a decode of any JPEG may cost, whatever its header claims. A
 * progressive or multi-scan picture is decoded by keeping the coefficients
 * of the whole picture at its full size (two bytes for each sample of each
 * component) before any pixel comes out, so its size alone would decide the
 * memory: libjpeg is given a ceiling for its work memory, which a 48
 * megapixel photo (8000 x 6000 in 4:2:0 or 4:2:2 colour, 137 and 183 MiB)
 * stays within and a header claiming tens of thousands of pixels a side does
 * not; libjpeg refuses such a picture before it allocates the coefficients.
 *
 * Each scan is a pass over the blocks of its components (8 x 8 samples of
 * one component), which costs about the same whether its data holds
 * anything or not, so a few kilobytes of empty scans over a picture that
 * fills the work memory would cost seconds. The blocks of a multi-scan
 * picture's scans, added up (each component of each scan counted whole),
 * may not pass RTL_JPEG_SCAN_BLOCK_LIMIT: the scan that would pass it is
 * refused where it begins, before any of its blocks is decoded, with the
 * message "the scans of the picture cover more than 16777216 blocks". The
 * work memory holds at most 1.5 Mi blocks (128 bytes each), and libjpeg's
 * own progression covers a picture's blocks at most 6 times over (gray and
 * CMYK; 5.3 times in 4:2:0 colour): its scans of a picture filling the
 * work memory cover 9 Mi blocks, those of a 48 megapixel photo in 4:2:0
 * 6.0 million and of a 24 megapixel one 3.0 million. The limit, 16 Mi,
 * refuses scans covering a picture's blocks more than 10.7 times over at
 * the work memory's ceiling, about 15 times at 48 megapixels in 4:2:0 and
 * 30 times at 24. An empty pass costs a few nanoseconds a block, so the
 * scans' work stays within about a tenth of a second. A single-scan picture
 * is not counted: its pixels are decoded as its data goes, and the rows past
 * its data's end are copied (rtl_jpeg_decode).
 *
 * In Huffman coding every block of a scan takes at least one bit of the data
 * (its DC coefficient's code), except in a progressive scan of AC
 * coefficients; so a picture whose data is far smaller than the blocks its
 * header claims is cut short or hollow, and its data, not its header, bounds
 * what it may cost. A picture whose first scan is so coded (data_bounded
 * below) is decoded only as far as its data reaches: a multi-scan one whose
 * data, from its first scan on, holds fewer bits than that scan has blocks is
 * refused before libjpeg reserves its coefficients, with the message "the
 * data of the picture holds fewer bits than its first scan has blocks" (so is
 * a progressive photo cut short that early: its first scan takes two to four
 * bits a block, a few percent of the file; cut later, it decodes as before);
 * a single-scan one is held to have ended where the blocks decoded outnumber
 * the bits read, and the rows past that are copied: so are the blocks of
 * restart segments that hold nothing, which libjpeg would decode, empty, to
 * the end of the picture. A whole picture takes two bits a block at least, so
 * its data never ends there before it does. Arithmetic coding takes a
 * fraction of a bit for an empty block: nothing but a picture's size bounds
 * what it costs, and the reader holds such a picture to the plain pixel bound
 * (rtl::ReductionWithinLimit).
 *
 * A picture of more scans than RTL_JPEG_SCAN_LIMIT is refused where that scan
 * begins (libjpeg's own progressive scripts write 6 to 18; libtiff stops a
 * JPEG at the same 100 by default). */
#define RTL_JPEG_WORK_MEMORY_LIMIT (192L << 20)
#define RTL_JPEG_SCAN_BLOCK_LIMIT (16L << 20)
#define RTL_JPEG_SCAN_LIMIT 100

typedef struct {
  int width;
  int height;
  int components;
  int grayscale;    /* the image is stored as gray levels */
  int data_bounded; /* each block of its first scan takes a bit of its data at least (see above) */
  int x_dpi;        /* the resolution its JFIF header gives; 0 when it gives none */
  int y_dpi;
} rtl_jpeg_info;

/* Fills up to `size` bytes at `into` with the next bytes of the file and
 * returns how many (0 at its end), or -1 when they cannot be read. A file
 * that ends early is decoded as far as it goes (libjpeg's warning). */
typedef long (*rtl_jpeg_read)(void* reader, unsigned char* into, size_t size);

/* Where a decode puts its pixels: RGB rows of 3 bytes a pixel, `stride`
 * bytes apart, of the picture at 1/`scale_denom` of its size (1, 2, 4 or 8:
 * libjpeg shrinks while it decodes), whose sides are `width` and `height` (a
 * mismatch is an error, before any row is written). No rows: the header
 * only. */
typedef struct {
  int scale_denom;
  int width;
  int height;
  unsigned char* rgb;
  size_t stride;
} rtl_jpeg_rows;

/* Told the header, says where the rows go; returns 0 to go on, -1 to stop
 * (the decode then fails). */
typedef int (*rtl_jpeg_prepare)(void* context, const rtl_jpeg_info* info, rtl_jpeg_rows* rows);

/* Compresses `height` rows of RGB pixels (3 bytes each, `stride` bytes per
 * row) into a baseline JPEG file of `quality` (1..100), gray when `grayscale`.
 * On success *out holds the file (free it with rtl_jpeg_free). */
int rtl_jpeg_compress(const unsigned char* rgb, int width, int height, size_t stride, int quality, int grayscale,
                      unsigned char** out, unsigned long* outSize, char* error, size_t errorSize);

/* Reads the file `read` brings up to its first scan, tells `prepare` what
 * its header says and decodes the pixels into the rows it gives, within the
 * bounds above. The pixels are those plain libjpeg decodes (without block
 * smoothing); below the rows the data of a single-scan picture holds, when
 * it ends early, libjpeg's are all alike, and they are copied, not decoded. */
int rtl_jpeg_decode(rtl_jpeg_read read, void* reader, rtl_jpeg_prepare prepare, void* context, char* error,
                    size_t errorSize);

void rtl_jpeg_free(unsigned char* buffer);

#ifdef __cplusplus
}
#endif
