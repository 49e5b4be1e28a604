#include "backends/qt/jpeg_file.h"

#include "backends/posix/bound_function.h"

#include <dlfcn.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first

#include <jpeglib.h>

namespace yy::qt {

namespace {

// libjpeg, bound by name when a picture is read: the window maps
// before its first paint, so the program is on the screen sooner without
// the library's loading and relocation in the way.
#define YY_JPEG_STRING(x) #x
#define YY_JPEG_SONAME(version) "libjpeg.so." YY_JPEG_STRING(version)
struct Jpeg {
    decltype(&::jpeg_std_error) std_error = nullptr;
    decltype(&::jpeg_CreateDecompress) CreateDecompress = nullptr;
    decltype(&::jpeg_mem_src) mem_src = nullptr;
    decltype(&::jpeg_read_header) read_header = nullptr;
    decltype(&::jpeg_start_decompress) start_decompress = nullptr;
    decltype(&::jpeg_read_scanlines) read_scanlines = nullptr;
    decltype(&::jpeg_finish_decompress) finish_decompress = nullptr;
    decltype(&::jpeg_destroy_decompress) destroy_decompress = nullptr;
};

// The library of the version the program was built against, loaded for
// one picture and let go after it: the program reads a few pictures, the
// skin first, and the library's pages need not stay with it for the rest of
// its run. `bound` is false when the library is missing (no picture can be
// read then).
struct LoadedJpeg {
    LoadedJpeg() : library(::dlopen(YY_JPEG_SONAME(JPEG_LIB_VERSION), RTLD_NOW | RTLD_LOCAL)) {
        bound = library && posix::bindFunction(library, functions.std_error, "jpeg_std_error") &&
                posix::bindFunction(library, functions.CreateDecompress, "jpeg_CreateDecompress") &&
                posix::bindFunction(library, functions.mem_src, "jpeg_mem_src") &&
                posix::bindFunction(library, functions.read_header, "jpeg_read_header") &&
                posix::bindFunction(library, functions.start_decompress, "jpeg_start_decompress") &&
                posix::bindFunction(library, functions.read_scanlines, "jpeg_read_scanlines") &&
                posix::bindFunction(library, functions.finish_decompress, "jpeg_finish_decompress") &&
                posix::bindFunction(library, functions.destroy_decompress, "jpeg_destroy_decompress");
    }
    ~LoadedJpeg() {
        if (library) ::dlclose(library);
    }
    LoadedJpeg(const LoadedJpeg&) = delete;
    LoadedJpeg& operator=(const LoadedJpeg&) = delete;

    void* library;
    Jpeg functions;
    bool bound = false;
};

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
bool decodeInto(const Jpeg& lib, const unsigned char* data, unsigned long size, int rows, QImage& image) {
    jpeg_decompress_struct cinfo{};
    ErrorManager errors{};
    cinfo.err = lib.std_error(&errors.base);
    errors.base.error_exit = jumpBack;
    errors.base.output_message = ignoreMessage;  // warnings are not ours to print
    if (setjmp(errors.back)) {
        lib.destroy_decompress(&cinfo);
        return false;
    }
    lib.CreateDecompress(&cinfo, JPEG_LIB_VERSION, sizeof(cinfo));
    lib.mem_src(&cinfo, data, size);
    lib.read_header(&cinfo, TRUE);
    if ((cinfo.num_components != 1 && cinfo.num_components != 3) || cinfo.image_width > kMaxSide ||
        cinfo.image_height > kMaxSide) {
        lib.destroy_decompress(&cinfo);  // CMYK and the like, or a giant: not a skin
        return false;
    }
    // RGB32 is the 32-bit value 0xffRRGGBB per pixel; libjpeg sets the
    // padding byte to 0xff.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    cinfo.out_color_space = JCS_EXT_BGRX;
#else
    cinfo.out_color_space = JCS_EXT_XRGB;
#endif
    lib.start_decompress(&cinfo);
    const JDIMENSION height = std::min(cinfo.output_height, JDIMENSION(std::max(rows, 1)));
    image = QImage(int(cinfo.output_width), int(height), QImage::Format_RGB32);
    if (image.isNull()) {
        lib.destroy_decompress(&cinfo);
        return false;
    }
    while (cinfo.output_scanline < height) {
        JSAMPROW row = image.scanLine(int(cinfo.output_scanline));
        lib.read_scanlines(&cinfo, &row, 1);
    }
    // Rows left unread are simply not decoded: destroying the decompressor
    // ends it wherever it stands.
    if (height == cinfo.output_height) lib.finish_decompress(&cinfo);
    lib.destroy_decompress(&cinfo);
    return true;
}

}  // namespace

bool looksLikeJpeg(std::string_view bytes) {
    return bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF;
}

QImage readJpegFile(std::string_view bytes, int rows) {
    if (!looksLikeJpeg(bytes)) return {};
    const LoadedJpeg jpeg;
    if (!jpeg.bound) return {};
    QImage image;
    if (!decodeInto(jpeg.functions, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()), rows, image))
        return {};
    return image;
}

}  // namespace yy::qt
