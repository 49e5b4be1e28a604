#include "playback/play_mode.h"
#include "window/edge_dock.h"
