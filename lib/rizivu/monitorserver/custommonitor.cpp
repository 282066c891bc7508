/*
 * Registers the CustomMonitor class name, with the leaf class as its base.
 */
#include <rizivu/monitorserver/custommonitor.h>

void Class_CustomMonitor::DefineClass()
{
    DefineBaseClass("dazozoziz/Leaf");
}
