#pragma once
#include "platform/form.h"

namespace yy {

// The main window's form: window settings and every control, in creation
// and stacking order (the first on top).
const WindowSpec& MainWindowForm();

}  // namespace yy
