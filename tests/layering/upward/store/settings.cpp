#include "store/settings.h"
#include "context/app.h"
