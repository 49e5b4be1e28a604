#pragma once
// What a screen reader is told about both windows: one table, beside their
// forms, that the backends expose as it stands.
#include <span>

#include "platform/form.h"

namespace yy {

// The rows of the window with the form name `window` ("MainWindow",
// "AboutWindow"), in reading order, which is also the order Tab takes; none
// for another name.
std::span<const AccessibleSpec> AccessibleNames(TextView window);

}  // namespace yy
