#include <vector>
#include "backends/qt/qt_label.h"
