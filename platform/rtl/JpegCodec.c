#include "platform/rtl/JpegCodec.h"

#include <setjmp.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* jpeglib.h needs FILE from stdio.h. */
#include <jpeglib.h>
#include <jerror.h>

typedef struct {
  struct jpeg_error_mgr base;
  jmp_buf jump;
} error_manager;

static void on_error_exit(j_common_ptr info) {
  error_manager* manager = (error_manager*)info->err;
  longjmp(manager->jump, 1);
}

/* libjpeg's default error handling, except that a fatal error jumps back to
 * errors->jump. */
static struct jpeg_error_mgr* jump_on_error(error_manager* errors) {
  struct jpeg_error_mgr* base = jpeg_std_error(&errors->base);
  errors->base.error_exit = on_error_exit;
  return base;
}

static void keep_message(j_common_ptr info, char* error, size_t errorSize) {
  char message[JMSG_LENGTH_MAX];
  info->err->format_message(info, message);
  snprintf(error, errorSize, "%s", message);
}

int rtl_jpeg_compress(const unsigned char* rgb, int width, int height, size_t stride, int quality, int grayscale,
                      unsigned char** out, unsigned long* outSize, char* error, size_t errorSize) {
  struct jpeg_compress_struct c;
  error_manager errors;
  *out = NULL;
  *outSize = 0;
  c.err = jump_on_error(&errors);
  if (setjmp(errors.jump)) {
    keep_message((j_common_ptr)&c, error, errorSize);
    jpeg_destroy_compress(&c);
    free(*out);
    *out = NULL;
    return -1;
  }
  jpeg_create_compress(&c);
  jpeg_mem_dest(&c, out, outSize);
  c.image_width = (JDIMENSION)width;
  c.image_height = (JDIMENSION)height;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  if (grayscale) jpeg_set_colorspace(&c, JCS_GRAYSCALE);
  jpeg_set_quality(&c, quality, TRUE);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = (JSAMPROW)(rgb + (size_t)c.next_scanline * stride);
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  return 0;
}

/* The bytes of a decode come from its reader, a buffer at a time; `brought`
 * counts those put in the buffer so far, so that those libjpeg has read are
 * known. */
typedef struct {
  struct jpeg_source_mgr base;
  rtl_jpeg_read read;
  void* reader;
  JOCTET* buffer;
  size_t capacity;
  size_t brought;
} reader_source;

#define READ_BUFFER_BYTES 65536

static void init_source(j_decompress_ptr d) { (void)d; }

static void term_source(j_decompress_ptr d) { (void)d; }

static boolean fill_input_buffer(j_decompress_ptr d) {
  reader_source* source = (reader_source*)d->src;
  long got = source->read(source->reader, source->buffer, source->capacity);
  if (got < 0) ERREXIT(d, JERR_FILE_READ);
  if (got == 0) { /* the file ends early: an end of image ends what is decoded */
    WARNMS(d, JWRN_JPEG_EOF);
    source->buffer[0] = (JOCTET)0xFF;
    source->buffer[1] = (JOCTET)JPEG_EOI;
    got = 2;
  }
  source->base.next_input_byte = source->buffer;
  source->base.bytes_in_buffer = (size_t)got;
  source->brought += (size_t)got;
  return TRUE;
}

static void skip_input_data(j_decompress_ptr d, long count) {
  struct jpeg_source_mgr* source = d->src;
  if (count <= 0) return;
  while ((size_t)count > source->bytes_in_buffer) {
    count -= (long)source->bytes_in_buffer;
    fill_input_buffer(d);
  }
  source->next_input_byte += count;
  source->bytes_in_buffer -= (size_t)count;
}

static void read_through(j_decompress_ptr d, rtl_jpeg_read read, void* reader) {
  reader_source* source =
      (reader_source*)(*d->mem->alloc_small)((j_common_ptr)d, JPOOL_PERMANENT, sizeof(reader_source));
  source->base.init_source = init_source;
  source->base.fill_input_buffer = fill_input_buffer;
  source->base.skip_input_data = skip_input_data;
  source->base.resync_to_restart = jpeg_resync_to_restart;
  source->base.term_source = term_source;
  source->base.bytes_in_buffer = 0;
  source->base.next_input_byte = NULL;
  source->read = read;
  source->reader = reader;
  source->buffer = (JOCTET*)(*d->mem->alloc_small)((j_common_ptr)d, JPOOL_PERMANENT, READ_BUFFER_BYTES);
  source->capacity = READ_BUFFER_BYTES;
  source->brought = 0;
  d->src = &source->base;
}

/* The bytes of the file libjpeg has read so far. */
static size_t bytes_read(j_decompress_ptr d) {
  const reader_source* source = (const reader_source*)d->src;
  return source->brought - source->base.bytes_in_buffer;
}

/* Whether `count` more bytes of the file follow those libjpeg has read:
 * they are read ahead into the buffer (made larger when it cannot hold
 * them), where libjpeg then finds them. */
static int bytes_follow(j_decompress_ptr d, size_t count) {
  reader_source* source = (reader_source*)d->src;
  struct jpeg_source_mgr* base = &source->base;
  if (count > source->capacity) {
    JOCTET* larger = (JOCTET*)(*d->mem->alloc_large)((j_common_ptr)d, JPOOL_PERMANENT, count);
    if (base->bytes_in_buffer) memcpy(larger, base->next_input_byte, base->bytes_in_buffer);
    source->buffer = larger;
    source->capacity = count;
  } else if (base->bytes_in_buffer) {
    memmove(source->buffer, base->next_input_byte, base->bytes_in_buffer);
  }
  base->next_input_byte = source->buffer;
  while (base->bytes_in_buffer < count) {
    const long got =
        source->read(source->reader, source->buffer + base->bytes_in_buffer, source->capacity - base->bytes_in_buffer);
    if (got < 0) ERREXIT(d, JERR_FILE_READ);
    if (got == 0) return 0;
    base->bytes_in_buffer += (size_t)got;
    source->brought += (size_t)got;
  }
  return 1;
}

/* Why a decode was refused past its bounds. */
typedef enum { within_bounds, too_many_scans, too_many_scan_blocks, first_scan_past_data } refusal;

/* A decode's errors, the scans it has seen and the blocks they cover,
 * whether its data bounds its blocks (rtl_jpeg_info), and, once the data of
 * a single-scan picture has ended for good, the iMCU row it ended in. */
typedef struct {
  error_manager errors;
  struct jpeg_progress_mgr progress;
  refusal refused;
  int scans_seen;
  long scan_blocks;
  int data_bounded;
  int data_ended;
  JDIMENSION data_ended_in;
} decode_guard;

static void note_data_end(decode_guard* guard, JDIMENSION iMCU_row) {
  guard->data_ended = 1;
  guard->data_ended_in = iMCU_row;
}

/* Whether the entropy decoder, stopped at `marker`, reads no more of the
 * scan: with restarts, a restart marker (or one before the frame markers,
 * which libjpeg skips to look for one) may bring more data; any other marker
 * stays unread, and so does every marker when there are no restarts. */
static int ends_scan_for_good(j_decompress_ptr d, int marker) {
  const int restart = marker >= JPEG_RST0 && marker <= JPEG_RST0 + 7;
  return d->restart_interval == 0 || (marker >= 0xC0 && !restart);
}

/* libjpeg's warnings are not shown. One of them it gives, once a data
 * segment, when its entropy decoder needs bits past the marker that ends the
 * data (never for bits it only reads ahead); from then on it leaves every
 * block empty until a restart brings data again. Where that happens for good
 * is noted. */
static void note_warning(j_common_ptr info, int msg_level) {
  j_decompress_ptr d = (j_decompress_ptr)info;
  decode_guard* guard = (decode_guard*)info->err;
  if (msg_level >= 0) return; /* a trace */
  ++info->err->num_warnings;
  if (guard->data_ended || info->err->msg_code != JWRN_HIT_MARKER || !ends_scan_for_good(d, d->unread_marker)) return;
  note_data_end(guard, d->input_iMCU_row);
}

static long blocks_of_scan(j_decompress_ptr d) {
  long blocks = 0;
  for (int i = 0; i < d->comps_in_scan; ++i)
    blocks += (long)d->cur_comp_info[i]->width_in_blocks * (long)d->cur_comp_info[i]->height_in_blocks;
  return blocks;
}

/* Whether each block of the picture's first scan takes at least one bit of
 * its data: so in Huffman coding, where a block's DC coefficient takes a
 * code of one bit at least, but not in a progressive picture whose first
 * scan is of AC coefficients, where a run of any number of empty blocks
 * takes a few bits, nor in arithmetic coding, where an empty block takes a
 * small fraction of one. */
static int first_scan_bounded_by_data(j_decompress_ptr d) {
  return !d->arith_code && (!d->progressive_mode || d->Ss == 0);
}

/* The most blocks the coefficients of a multi-scan picture may have: those
 * the work memory holds. */
#define WORK_MEMORY_BLOCKS (RTL_JPEG_WORK_MEMORY_LIMIT / (long)sizeof(JBLOCK))

/* Whether the data after the first scan's header holds a bit for each block
 * of that scan (or for each block the work memory holds, when it has more:
 * libjpeg refuses it anyway), as it must when each takes one. */
static int data_holds_first_scan(j_decompress_ptr d) {
  long blocks = blocks_of_scan(d);
  if (blocks > WORK_MEMORY_BLOCKS) blocks = WORK_MEMORY_BLOCKS;
  return bytes_follow(d, (size_t)(blocks + 7) / 8);
}

/* Whether the single scan's blocks decoded so far outnumber the bits of data
 * libjpeg has read, when each takes one: the blocks past them were decoded
 * from no data at all, as libjpeg leaves those of a restart segment that
 * ends before its blocks do. Its data has ended there, whatever segments
 * follow. */
static int decoded_past_data(j_decompress_ptr d) {
  long blocks_per_iMCU_row = 0;
  for (int i = 0; i < d->comps_in_scan; ++i)
    blocks_per_iMCU_row += (long)d->cur_comp_info[i]->width_in_blocks * d->cur_comp_info[i]->v_samp_factor;
  return (long)d->input_iMCU_row * blocks_per_iMCU_row > 8 * (long)bytes_read(d);
}

static void refuse(decode_guard* guard, refusal why) {
  guard->refused = why;
  longjmp(guard->errors.jump, 1);
}

/* Called before each step of the input, so before any of a scan's blocks
 * are decoded: a scan past the bounds ends the decode where it begins. */
static void watch_scans(j_common_ptr info) {
  j_decompress_ptr d = (j_decompress_ptr)info;
  decode_guard* guard = (decode_guard*)info->err;
  if (d->input_scan_number == guard->scans_seen) return;
  guard->scans_seen = d->input_scan_number;
  if (guard->scans_seen > RTL_JPEG_SCAN_LIMIT) refuse(guard, too_many_scans);
  if (!jpeg_has_multiple_scans(d)) return;
  guard->scan_blocks += blocks_of_scan(d);
  if (guard->scan_blocks > RTL_JPEG_SCAN_BLOCK_LIMIT) refuse(guard, too_many_scan_blocks);
}

static void keep_decode_message(j_decompress_ptr d, const decode_guard* guard, char* error, size_t errorSize) {
  if (guard->refused == too_many_scans)
    snprintf(error, errorSize, "the picture has more than %d scans", RTL_JPEG_SCAN_LIMIT);
  else if (guard->refused == too_many_scan_blocks)
    snprintf(error, errorSize, "the scans of the picture cover more than %ld blocks", RTL_JPEG_SCAN_BLOCK_LIMIT);
  else if (guard->refused == first_scan_past_data)
    snprintf(error, errorSize, "the data of the picture holds fewer bits than its first scan has blocks");
  else if (guard->errors.base.msg_code == JERR_NO_BACKING_STORE)
    snprintf(error, errorSize, "the picture needs more than %ld MiB to decode", RTL_JPEG_WORK_MEMORY_LIMIT >> 20);
  else
    keep_message((j_common_ptr)d, error, errorSize);
}

static void fill_info(j_decompress_ptr d, rtl_jpeg_info* info) {
  info->width = (int)d->image_width;
  info->height = (int)d->image_height;
  info->components = d->num_components;
  info->grayscale = d->jpeg_color_space == JCS_GRAYSCALE;
  info->data_bounded = first_scan_bounded_by_data(d);
  info->x_dpi = info->y_dpi = 0;
  if (d->saw_JFIF_marker && d->density_unit == 1) {
    info->x_dpi = d->X_density;
    info->y_dpi = d->Y_density;
  } else if (d->saw_JFIF_marker && d->density_unit == 2) { /* dots per centimetre */
    info->x_dpi = (int)(d->X_density * 2.54 + 0.5);
    info->y_dpi = (int)(d->Y_density * 2.54 + 0.5);
  }
}

/* CMYK as Adobe writes it (inverted, its marker seen) or plain, to RGB. */
static void cmyk_to_rgb(const JSAMPLE* cmyk, unsigned char* rgb, JDIMENSION width, int inverted) {
  for (JDIMENSION x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
    const int k = inverted ? cmyk[3] : 255 - cmyk[3];
    for (int c = 0; c < 3; ++c) rgb[c] = (unsigned char)((inverted ? cmyk[c] : 255 - cmyk[c]) * k / 255);
  }
}

/* The first row from which all rows of a single-scan picture whose data
 * ended for good are alike: its blocks past the iMCU row it ended in are
 * empty, and a row takes from its own iMCU row and the rows next to it
 * (fancy upsampling's context), so every row from two iMCU rows on is the
 * same. The rows after it are copied from it, not decoded to the height the
 * header claims; so are those after the row where its blocks outnumbered
 * its bits (decoded_past_data), whatever restart segments follow. */
static JDIMENSION first_row_alike(j_decompress_ptr d, const decode_guard* guard) {
  return (guard->data_ended_in + 2) * (JDIMENSION)(d->max_v_samp_factor * d->min_DCT_scaled_size);
}

static void decode_rows(j_decompress_ptr d, const rtl_jpeg_rows* rows, decode_guard* guard) {
  const int single_scan = !jpeg_has_multiple_scans(d);
  const int cmyk = d->out_color_space == JCS_CMYK;
  const size_t row_bytes = (size_t)d->output_width * 3;
  JSAMPARRAY line = cmyk ? (*d->mem->alloc_sarray)((j_common_ptr)d, JPOOL_IMAGE, d->output_width * 4, 1) : NULL;
  while (d->output_scanline < d->output_height) {
    unsigned char* rgb = rows->rgb + (size_t)d->output_scanline * rows->stride;
    if (single_scan && guard->data_bounded && !guard->data_ended && decoded_past_data(d))
      note_data_end(guard, d->input_iMCU_row);
    if (single_scan && guard->data_ended && d->output_scanline > first_row_alike(d, guard)) {
      for (JDIMENSION y = d->output_scanline; y < d->output_height; ++y, rgb += rows->stride)
        memcpy(rgb, rgb - rows->stride, row_bytes);
      return;
    }
    JSAMPROW row = cmyk ? line[0] : (JSAMPROW)rgb;
    if (jpeg_read_scanlines(d, &row, 1) == 1 && cmyk) cmyk_to_rgb(line[0], rgb, d->output_width, d->saw_Adobe_marker);
  }
}

int rtl_jpeg_decode(rtl_jpeg_read read, void* reader, rtl_jpeg_prepare prepare, void* context, char* error,
                    size_t errorSize) {
  struct jpeg_decompress_struct d;
  decode_guard guard = {0};
  rtl_jpeg_info info;
  rtl_jpeg_rows rows = {1, 0, 0, NULL, 0};
  d.err = jump_on_error(&guard.errors);
  guard.errors.base.emit_message = note_warning;
  guard.progress.progress_monitor = watch_scans;
  if (setjmp(guard.errors.jump)) {
    keep_decode_message(&d, &guard, error, errorSize);
    jpeg_destroy_decompress(&d);
    return -1;
  }
  jpeg_create_decompress(&d);
  d.mem->max_memory_to_use = RTL_JPEG_WORK_MEMORY_LIMIT;
  d.progress = &guard.progress;
  read_through(&d, read, reader);
  jpeg_read_header(&d, TRUE);
  fill_info(&d, &info);
  guard.data_bounded = info.data_bounded;
  if (prepare(context, &info, &rows) != 0) {
    snprintf(error, errorSize, "the picture is not wanted");
    jpeg_destroy_decompress(&d);
    return -1;
  }
  if (rows.rgb) {
    d.out_color_space = d.jpeg_color_space == JCS_CMYK || d.jpeg_color_space == JCS_YCCK ? JCS_CMYK : JCS_RGB;
    d.scale_num = 1;
    d.scale_denom = (unsigned int)rows.scale_denom;
    d.do_block_smoothing = FALSE;
    jpeg_calc_output_dimensions(&d);
    if ((int)d.output_width != rows.width || (int)d.output_height != rows.height) {
      snprintf(error, errorSize, "the picture decodes at %ux%u, not %dx%d", d.output_width, d.output_height,
               rows.width, rows.height);
      jpeg_destroy_decompress(&d);
      return -1;
    }
    /* Before libjpeg reserves the coefficients of a multi-scan picture. */
    if (jpeg_has_multiple_scans(&d) && guard.data_bounded && !data_holds_first_scan(&d))
      refuse(&guard, first_scan_past_data);
    jpeg_start_decompress(&d);
    decode_rows(&d, &rows, &guard);
  }
  jpeg_destroy_decompress(&d);
  return 0;
}

void rtl_jpeg_free(unsigned char* buffer) { free(buffer); }
