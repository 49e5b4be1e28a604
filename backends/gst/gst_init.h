#pragma once
// GStreamer for this process: starting it, and which plugins it holds.
#include <vector>

namespace yy::gst {

// Initialises GStreamer once per process; false when it cannot start, in
// which case no file can be opened.
bool initGstreamer();

// Makes the named elements available, loading the plugins known to hold
// them; true when every one of them can be made.
bool provideElements(const std::vector<const char*>& elements);

// Loads the named plugins (by plugin name, such as "asf"); true when every
// one of them was found.
bool providePlugins(const std::vector<const char*>& plugins);

// Brings every installed plugin into the registry, for what only an
// element found by its abilities (playbin's choice of demuxer and decoder)
// can play. The first call may take a second.
void provideEveryPlugin();
bool everyPluginProvided();

}  // namespace yy::gst
