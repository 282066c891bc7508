/*
 * Registers the MonitorCmdParser class name, with the leaf class as its base.
 */
#include <rizivu/monitorserver/monitorcmdparser.h>

void Class_MonitorCmdParser::DefineClass()
{
    DefineBaseClass("dazozoziz/Leaf");
}
