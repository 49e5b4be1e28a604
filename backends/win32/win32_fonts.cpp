#include "backends/win32/win32_fonts.h"

#include <map>

namespace yy::win32 {

namespace {

HFONT songFace(int pixelHeight, const char* face) {
    return ::CreateFontA(-pixelHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face);
}

// Whether a face of that name is installed (a stand-in the system would
// pick for a missing face does not count). The list is looked at, no font
// is loaded.
int CALLBACK faceFound(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

bool installed(const char* face) {
    LOGFONTA wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    lstrcpynA(wanted.lfFaceName, face, LF_FACESIZE);
    HDC dc = ::GetDC(nullptr);
    bool found = false;
    ::EnumFontFamiliesExA(dc, &wanted, &faceFound, LPARAM(&found), 0);
    ::ReleaseDC(nullptr, dc);
    return found;
}

// The forms' texts were laid out for 宋体, whose lines are as high as its
// characters, and the default GUI font of a Chinese system is 宋体 at 12
// pixels. Where 宋体 is missing (Wine), another Song face with the same
// metrics stands in for it; a face with taller lines would push the last
// line of a wrapped label under the controls below it.
}  // namespace

HFONT fontFor(const Font& font) {
    static const char* const face =
        installed("宋体") || installed("SimSun") || !installed("AR PL UMing CN") ? "宋体" : "AR PL UMing CN";
    static std::map<int, HFONT> fonts;
    HFONT& f = fonts[font.pixelHeight];
    if (!f) f = songFace(font.pixelHeight, face);
    return f;
}

}  // namespace yy::win32
