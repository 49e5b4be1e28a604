// Starts a program and reports, on one line, the milliseconds from its start
// to the moment the X server maps its top-level window of the given size,
// its resident memory (VmRSS, kB) after it has then been idle for a second,
// and its peak resident memory so far (VmHWM, kB). The program is stopped
// afterwards.
//
// usage: bench_wait_mapped WIDTH HEIGHT program [args...]
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace {

// A "Vm…:" line of /proc/PID/status, in kB.
long statusKb(pid_t pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::strtol(line.c_str() + field.size(), nullptr, 10);
    return -1;
}

void stop(pid_t pid) {
    kill(pid, SIGTERM);
    for (int i = 0; i < 50; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s WIDTH HEIGHT program [args...]\n", argv[0]);
        return 2;
    }
    const int width = std::atoi(argv[1]);
    const int height = std::atoi(argv[2]);

    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "%s: no X display\n", argv[0]);
        return 1;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x);

    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[3], argv + 3);
        _exit(127);
    }

    double mappedMs = -1;
    const auto deadline = start + std::chrono::seconds(30);
    while (mappedMs < 0 && std::chrono::steady_clock::now() < deadline) {
        pollfd fd{xcb_get_file_descriptor(x), POLLIN, 0};
        poll(&fd, 1, 100);
        while (xcb_generic_event_t* event = xcb_poll_for_event(x)) {
            if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY && mappedMs < 0) {
                auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                const auto now = std::chrono::steady_clock::now();
                xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(x, xcb_get_geometry(x, map->window), nullptr);
                if (g && g->width == width && g->height == height)
                    mappedMs = std::chrono::duration<double, std::milli>(now - start).count();
                std::free(g);
            }
            std::free(event);
        }
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            std::fprintf(stderr, "%s: %s ended before its window showed\n", argv[0], argv[3]);
            return 1;
        }
    }
    if (mappedMs < 0) {
        std::fprintf(stderr, "%s: no %dx%d window within 30 s\n", argv[0], width, height);
        stop(pid);
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const long rss = statusKb(pid, "VmRSS:");
    const long peak = statusKb(pid, "VmHWM:");
    stop(pid);
    xcb_disconnect(x);
    std::printf("%.1f %ld %ld\n", mappedMs, rss, peak);
    return 0;
}
