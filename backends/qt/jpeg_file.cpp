#include "backends/qt/jpeg_file.h"

#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first

#include <jpeglib.h>

namespace yy::qt {

namespace {

// The program's pictures are a few hundred pixels a side; a file that
// declares more is not one of them, and decoding it would take gigabytes.
constexpr JDIMENSION kMaxSide = 4096;

// libjpeg reports a fatal error by calling error_exit, which must not
// return: it jumps back to the reader, which gives up on the picture.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf back;
};

[[noreturn]] void jumpBack(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->back, 1);
}

void ignoreMessage(j_common_ptr) {}

// Everything between setjmp and a jump back is plain data: no destructor is
// skipped, and the image is only touched through its raw rows.
bool decodeInto(const unsigned char* data, unsigned long size, QImage& image) {
    jpeg_decompress_struct cinfo{};
    ErrorManager errors{};
    cinfo.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = jumpBack;
    errors.base.output_message = ignoreMessage;  // warnings are not ours to print
    if (setjmp(errors.back)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, size);
    jpeg_read_header(&cinfo, TRUE);
    if ((cinfo.num_components != 1 && cinfo.num_components != 3) || cinfo.image_width > kMaxSide ||
        cinfo.image_height > kMaxSide) {
        jpeg_destroy_decompress(&cinfo);  // CMYK and the like, or a giant: not a skin
        return false;
    }
    // RGB32 is the 32-bit value 0xffRRGGBB per pixel; libjpeg sets the
    // padding byte to 0xff.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    cinfo.out_color_space = JCS_EXT_BGRX;
#else
    cinfo.out_color_space = JCS_EXT_XRGB;
#endif
    jpeg_start_decompress(&cinfo);
    image = QImage(int(cinfo.output_width), int(cinfo.output_height), QImage::Format_RGB32);
    if (image.isNull()) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = image.scanLine(int(cinfo.output_scanline));
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

}  // namespace

bool looksLikeJpeg(std::string_view bytes) {
    return bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF;
}

QImage readJpegFile(std::string_view bytes) {
    if (!looksLikeJpeg(bytes)) return {};
    QImage image;
    if (!decodeInto(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()), image))
        return {};
    return image;
}

}  // namespace yy::qt
