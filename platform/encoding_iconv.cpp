#include "platform/encoding.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

namespace yy {
namespace {

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// One conversion descriptor per direction and thread, opened on first use:
// the playlist converts every title, and opening a descriptor costs far more
// than converting a short name.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (cd_ != iconv_t(-1)) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    std::string operator()(std::string_view in) {
        if (cd_ == iconv_t(-1)) return std::string(in);
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
        std::string out(in.size() * 2 + 16, '\0');
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        char* dst = out.data();
        std::size_t dstLeft = out.size();
        auto grow = [&] {
            std::size_t used = std::size_t(dst - out.data());
            out.resize(out.size() * 2);
            dst = out.data() + used;
            dstLeft = out.size() - used;
        };
        while (srcLeft > 0) {
            if (iconv(cd_, &src, &srcLeft, &dst, &dstLeft) != std::size_t(-1)) break;
            if (errno == E2BIG) {
                grow();
                continue;
            }
            // An invalid or cut-off sequence: keep the byte as it is and go
            // on, so a damaged name still shows and still round-trips.
            if (dstLeft == 0) grow();
            *dst++ = *src++;
            --dstLeft;
            --srcLeft;
        }
        out.resize(std::size_t(dst - out.data()));
        return out;
    }

private:
    iconv_t cd_;
};

}  // namespace

Text textFromUtf8(std::string_view utf8) {
    if (isAscii(utf8)) return Text(utf8);
    thread_local Converter toText("GB18030", "UTF-8");
    return toText(utf8);
}

std::string utf8FromText(TextView text) {
    if (isAscii(text)) return std::string(text);
    thread_local Converter toUtf8("UTF-8", "GB18030");
    return toUtf8(text);
}

}  // namespace yy
