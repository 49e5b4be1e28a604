#include "app/program.h"
#include "backends/qt/qt_services.h"
#include "mixer/alsa_mixer_api.h"
#include "store/settings_schema.h"
