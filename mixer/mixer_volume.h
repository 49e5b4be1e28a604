#pragma once
// MixerVolume: the volume and the mute switch of one line of the machine's
// first mixer device. Two handles are opened on the device, one for the
// volume control and one for the mute control; every operation reports by
// its result and keeps the platform's code of its latest mixer call.
#include <cstdint>
#include <functional>
#include <memory>

#include "mixer/mixer_api.h"
#include "platform/text.h"

namespace yy {

struct MixerDeviceInfo {
    std::int32_t manufacturerId = 0;
    std::int32_t productId = 0;
    std::int32_t driverMajor = 0;
    std::int32_t driverMinor = 0;
    Text name;
};

class MixerVolume {
public:
    using Handler = std::function<void()>;

    // Every field zero; nothing is opened yet.
    explicit MixerVolume(MixerApi& api);

    // Releases the records; closes no handle and leaves the window hooked.
    virtual void destroy();
    virtual ~MixerVolume();
    // A new object with the same fields (and so the same handles) and the
    // same hook and handlers.
    virtual std::unique_ptr<MixerVolume> copy() const;

    // 0 success, 1 failure on the volume side, 2 failure on the mute side.
    // A non-zero window receives the device's notifications, which call the
    // handlers. Handles still open from an earlier open are closed first.
    virtual std::uint32_t open(std::uint32_t componentType, std::uintptr_t window);
    // Kind 0: both handles open; 1: the volume handle; 2: the mute handle.
    virtual bool isOpen(std::int32_t kind) const;
    // Kind 0 closes both (the result is the mute handle's close), 1 and 2
    // one of them; any other kind unhooks the window, closes nothing and
    // returns false.
    virtual bool close(std::int32_t kind);
    // On failure the out-values are left as they were.
    virtual bool getVolume(std::int32_t& left, std::int32_t& right);
    // The values go to the mixer unchanged, in the control's units.
    virtual bool setVolume(std::int32_t left, std::int32_t right);
    // True only when the mute control reads exactly 1.
    virtual bool getMute();
    virtual bool setMute(bool muted);
    virtual std::int32_t maxVolume() const;
    virtual std::int32_t minVolume() const;
    virtual std::uint32_t controlId(bool ofMute) const;
    virtual Text controlName(bool ofMute) const;
    virtual std::uint32_t deviceCount();
    virtual MixerDeviceInfo deviceInfo();
    virtual void setControlChangeHandler(Handler handler);
    virtual void setLineChangeHandler(Handler handler);

    std::uint32_t lastResult() const { return lastResult_; }

protected:
    MixerVolume(const MixerVolume&) = default;
    MixerVolume& operator=(const MixerVolume&) = delete;

private:
    // The hooked window and the handlers, shared by an object and its copies.
    struct Hook {
        bool installed = false;
        std::uintptr_t window = 0;
        MixerListener previous;
        Handler controlChange;
        Handler lineChange;
    };
    static void deliver(const std::shared_ptr<Hook>& hook, MixerMessage message,
                        MixerHandle handle);
    void hook(std::uintptr_t window);
    void unhook();
    void closeHandle(MixerHandle& handle);

    MixerApi* api_;
    std::shared_ptr<Hook> hook_;
    std::uint32_t lastResult_ = 0;
    MixerHandle volumeMixer_ = 0;
    MixerHandle muteMixer_ = 0;
    MixerLine line_;
    MixerControl volumeControl_;
    MixerControl muteControl_;
};

}  // namespace yy
