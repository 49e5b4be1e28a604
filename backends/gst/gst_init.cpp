#include "backends/gst/gst_init.h"

#include <gst/gst.h>

#include <mutex>

namespace yy::gst {

bool initGstreamer() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] {
        GError* error = nullptr;
        ok = gst_init_check(nullptr, nullptr, &error);
        if (error) g_error_free(error);
    });
    return ok;
}

}  // namespace yy::gst
