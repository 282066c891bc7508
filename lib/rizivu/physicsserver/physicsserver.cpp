#include <rizivu/physicsserver/physicsserver.h>

#include <rizivu/physicsserver/odegateway.h>

#include <ode/ode.h>

namespace rizivu
{

PhysicsServer::PhysicsServer()
{
    // The framework's own start first, so that this server's close never reaches zero.
    ODEGateway::Start(boost::shared_ptr<dazozoziz::LogServer>());
    dInitODE2(0);
}

PhysicsServer::~PhysicsServer()
{
    dCloseODE();
}

void Class_PhysicsServer::DefineClass()
{
    DefineBaseClass("dazozoziz/Leaf");
}

} // namespace rizivu
