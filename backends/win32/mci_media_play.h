#pragma once
// The MediaPlay component over the media control interface: one MCI device
// per open file, driven by command strings (mciSendStringW, so a file's
// name is never cut down to the ANSI code page), time format
// milliseconds. All four types open on the "mpegvideo" device, which plays
// through the system's media framework (it decodes mp3, wma and aac, and
// paces wave files by the sound device's clock, where "waveaudio" on a
// device that consumes sound at once would finish in an instant).
//
// At its end a file reports Stopped with its position equal to its length,
// as the desktop player does, whatever position the device stopped at.
#include <memory>

#include "platform/components.h"
#include "platform/form.h"

namespace yy::win32 {

std::unique_ptr<MediaPlay> makeMciMediaPlay(const ControlSpec& spec);

}  // namespace yy::win32
