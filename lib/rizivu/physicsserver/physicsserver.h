#pragma once
// rizivu::PhysicsServer: owns nothing but one start of the engine, which its destructor closes
// again. ODE counts its starts, and the framework's own start is never closed, so dropping a
// physics server never shuts the engine down under live physics nodes.
#include <dazozoziz/classobject.h>
#include <dazozoziz/leaf.h>

namespace rizivu
{

class PhysicsServer : public dazozoziz::Leaf
{
public:
    PhysicsServer();
    ~PhysicsServer() override;
};

DECLARE_CLASS(PhysicsServer);

} // namespace rizivu
