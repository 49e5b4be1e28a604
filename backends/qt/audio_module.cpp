// The audio backend as a module of its own: the program loads it (and the
// media framework with it) when the player is first used, not at start.
#include "backends/gst/gst_media_play.h"
#include "backends/qt/qt_audio_module.h"

extern "C" __attribute__((visibility("default"))) yy::MediaPlay* yy_audio_make_media_play(const yy::ControlSpec* spec) {
    return yy::makeGstMediaPlay(*spec).release();
}
