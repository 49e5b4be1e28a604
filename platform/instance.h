#pragma once
// One player per desktop session. A start that finds the player already
// running hands it what it was asked to open (its arguments, and the folder
// they were given in) and ends; the running player adds those files as the
// eject button adds them, or, asked for nothing, brings its window back.
//
// How the request travels is the platform's: a name on the session bus or a
// local socket on Linux, a named mutex and WM_COPYDATA on Windows, a shared
// object in the simulated platform. What travels is the same everywhere:
// the bytes of EncodeRequest, read back by DecodeRequest.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text.h"

namespace yy {

// What a start was asked to open.
struct OpenRequest {
    Text folder;                  // the working folder, for relative paths
    std::vector<Text> arguments;  // as given: files, folders, file:// addresses

    bool operator==(const OpenRequest&) const = default;
};

// The request as bytes: a fixed head, then the folder and each argument,
// each ended by a zero byte (none of them can hold one).
std::string EncodeRequest(const OpenRequest& request);
// Nothing unless `bytes` is exactly what EncodeRequest makes.
std::optional<OpenRequest> DecodeRequest(std::string_view bytes);
// The most a request may take on the way: every transport refuses more.
inline constexpr std::size_t kMaxRequestBytes = 8 << 20;

class Instances {
public:
    virtual ~Instances() = default;

    enum class Claim {
        Ours,        // this copy is the session's player: later starts hand over to it
        HandedOver,  // another copy is, and took this start's request: this start ends
        Alone,       // there is no telling (no session bus, nowhere for a socket, a copy
                     // that does not answer): this copy runs by itself, as if alone
    };
    // The outcome of this start's claim on the desktop session, which the
    // platform may have begun as the program was being set up (it may wait
    // for it here). Asked once, before the main window shows.
    virtual Claim claim() = 0;
    // Requests from later starts, each handed to `handler` on the
    // user-interface thread once the event loop runs, in the order they
    // came. Those that came before are kept until then.
    virtual void listen(std::function<void(const OpenRequest&)> handler) = 0;
    // The claim ends (the main window is gone): a later start runs as the
    // session's player, and requests still arriving are refused.
    virtual void release() = 0;
};

}  // namespace yy
