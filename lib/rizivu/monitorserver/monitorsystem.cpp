#include <rizivu/monitorserver/monitorsystem.h>

namespace rizivu
{

MonitorSystem::MonitorSystem() = default;

MonitorSystem::~MonitorSystem() = default;

void Class_MonitorSystem::DefineClass()
{
    // The class is a node, but scripts have always known it by the leaf base.
    DefineBaseClass("dazozoziz/Leaf");
}

} // namespace rizivu
