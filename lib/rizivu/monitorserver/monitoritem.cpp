/*
 * Registers the abstract monitor item class, with the leaf class as its base.
 */
#include <rizivu/monitorserver/monitoritem.h>

namespace rizivu
{

MonitorItem::MonitorItem() = default;

MonitorItem::~MonitorItem() = default;

void Class_MonitorItem::DefineClass()
{
    DefineBaseClass("dazozoziz/Leaf");
}

} // namespace rizivu
