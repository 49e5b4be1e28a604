#include "platform/encoding.h"

#include <iconv.h>

#include <cerrno>

namespace yy {
namespace {

std::string convert(std::string_view in, const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1)) return std::string(in);
    std::string out;
    out.resize(in.size() * 4 + 16);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    while (srcLeft > 0) {
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != size_t(-1)) break;
        if (errno == E2BIG) {
            size_t used = size_t(dst - out.data());
            out.resize(out.size() * 2);
            dst = out.data() + used;
            dstLeft = out.size() - used;
            continue;
        }
        // An invalid or cut-off sequence: keep the byte as it is and go on,
        // so a damaged name still shows and still round-trips.
        if (dstLeft == 0) {
            size_t used = size_t(dst - out.data());
            out.resize(out.size() * 2);
            dst = out.data() + used;
            dstLeft = out.size() - used;
        }
        *dst++ = *src++;
        --dstLeft;
        --srcLeft;
    }
    out.resize(size_t(dst - out.data()));
    iconv_close(cd);
    return out;
}

}  // namespace

Text textFromUtf8(std::string_view utf8) { return convert(utf8, "GB18030", "UTF-8"); }

std::string utf8FromText(TextView text) { return convert(text, "UTF-8", "GB18030"); }

}  // namespace yy
