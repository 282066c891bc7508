#pragma once
// Class_CustomMonitor: a class name that monitor set-ups may refer to. No class stands behind it,
// so it creates nothing.
#include <dazozoziz/classobject.h>

DECLARE_ABSTRACTCLASS(CustomMonitor);
