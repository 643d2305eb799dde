#include "core/images/jpeg_decode.h"

// jpeglib.h needs FILE and size_t declared first.
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace orvel::images {

namespace {

// libjpeg's error manager, with where a failure jumps back to: its
// failures come back by longjmp, never by a C++ exception through its C
// frames.
struct Failure {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

[[noreturn]] void jump_back(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<Failure*>(cinfo->err)->jump, 1);
}

// Warnings (a corrupt stretch, a missing end) reach no terminal; they are
// counted, and a picture with any is refused: the decoder would fill in
// what is missing and call the rest a success.
void keep_quiet(j_common_ptr) {}

// Called before every step of input, so a scan past the limit stops the
// reading before it is decoded.
void count_scans(j_common_ptr cinfo) {
  if (cinfo->is_decompressor && reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxJpegScans) {
    jump_back(cinfo);
  }
}

// The decompressor, released however decoding ends.
struct Decoder {
  jpeg_decompress_struct info{};
  Failure failure{};
  jpeg_progress_mgr progress{};
  bool created = false;
  Decoder() = default;
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;
  ~Decoder() {
    if (created) jpeg_destroy_decompress(&info);
  }
};

// Holds the jump target. Everything a jump must not lose lives in the
// decoder, in the caller's frame; the line buffer belongs to libjpeg's own
// pool. The frames a jump skips are libjpeg's and the callbacks above.
bool decode_all_lines(Decoder& decoder, std::string_view bytes, uint32_t max_side) {
  j_decompress_ptr info = &decoder.info;
  info->err = jpeg_std_error(&decoder.failure.manager);
  decoder.failure.manager.error_exit = jump_back;
  decoder.failure.manager.output_message = keep_quiet;
  if (setjmp(decoder.failure.jump)) return false;
  jpeg_create_decompress(info);
  decoder.created = true;
  decoder.progress.progress_monitor = count_scans;
  info->progress = &decoder.progress;
  jpeg_mem_src(info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  if (jpeg_read_header(info, TRUE) != JPEG_HEADER_OK) return false;
  if (info->image_width == 0 || info->image_height == 0 || info->image_width > max_side ||
      info->image_height > max_side) {
    return false;
  }
  if (!jpeg_start_decompress(info)) return false;
  JSAMPARRAY line = (*info->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(info), JPOOL_IMAGE,
                                               info->output_width * info->output_components, 1);
  while (info->output_scanline < info->output_height) {
    if (jpeg_read_scanlines(info, line, 1) != 1) return false;
  }
  return jpeg_finish_decompress(info) && decoder.failure.manager.num_warnings == 0;
}

}  // namespace

bool jpeg_decodes(std::string_view bytes, uint32_t max_side) {
  Decoder decoder;
  return decode_all_lines(decoder, bytes, max_side);
}

}  // namespace orvel::images
