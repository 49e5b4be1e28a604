#include "backends/qt/qt_label.h"
#include "platform/components.h"
#include "context/app.h"
