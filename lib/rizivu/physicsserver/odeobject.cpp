/*
 * Finds the ODE world and space a physics node works in by looking through the scene, and converts
 * rotations between the engine's row layout and zoro matrices. GetWorldID and FindSpaceID call
 * GetWorld and GetSpace, and those call GetSceneOrReport. At each step a missing node or handle
 * logs one error line and passes an empty result up the chain, so a caller only needs to check the
 * final value. Unlinking calls the subclass's DestroyODEObject, so every unlinked physics node
 * releases its handles there.
 */
#include <rizivu/physicsserver/odeobject.h>

#include <dazozoziz/logserver.h>
#include <rizivu/physicsserver/space.h>
#include <rizivu/physicsserver/world.h>
#include <rizivu/sceneserver/scene.h>

#include <boost/pointer_cast.hpp>

#include <ostream>

namespace rizivu
{

ODEObject::ODEObject() = default;

ODEObject::~ODEObject() = default;

void ODEObject::OnUnlink()
{
    BaseNode::OnUnlink();
    // Runs after the base unlink on every unlink; a second call must stay harmless.
    DestroyODEObject();
}

dSpaceID ODEObject::GetParentSpaceID()
{
    // Default for objects that lie in no space; Space overrides it.
    return nullptr;
}

boost::shared_ptr<Scene> ODEObject::GetSceneOrReport()
{
    boost::shared_ptr<Scene> scene = GetScene();
    if (!scene)
    {
        GetLog()->Priority(dazozoziz::LogServer::eError)
            << "(ODEObject) ERROR: found no Scene node" << std::endl;
    }
    return scene;
}

boost::shared_ptr<World> ODEObject::GetWorld()
{
    boost::shared_ptr<Scene> scene = GetSceneOrReport();
    if (!scene)
    {
        return boost::shared_ptr<World>();
    }
    boost::shared_ptr<World> world =
        boost::dynamic_pointer_cast<World>(scene->GetChildOfClass("World", false));
    if (!world)
    {
        GetLog()->Priority(dazozoziz::LogServer::eError)
            << "(ODEObject) ERROR: found no World node" << std::endl;
    }
    return world;
}

dWorldID ODEObject::GetWorldID()
{
    boost::shared_ptr<World> world = GetWorld();
    if (!world)
    {
        return nullptr;
    }
    dWorldID id = world->GetODEWorld();
    if (!id)
    {
        GetLog()->Priority(dazozoziz::LogServer::eError)
            << "(ODEObject) ERROR: World returned empty ODE handle" << std::endl;
    }
    return id;
}

boost::shared_ptr<Space> ODEObject::GetSpace()
{
    // The nearest Space ancestor wins; only without one is the scene searched.
    boost::shared_ptr<Space> space = FindParentSupportingClass<Space>().lock();
    if (space)
    {
        return space;
    }
    boost::shared_ptr<Scene> scene = GetSceneOrReport();
    if (!scene)
    {
        // Still null here; the missing scene was already logged.
        return space;
    }
    space = boost::dynamic_pointer_cast<Space>(scene->GetChildOfClass("Space", false));
    if (!space)
    {
        GetLog()->Priority(dazozoziz::LogServer::eError)
            << "(ODEObject) ERROR: found no Space node" << std::endl;
    }
    return space;
}

dSpaceID ODEObject::FindSpaceID()
{
    boost::shared_ptr<Space> space = GetSpace();
    if (!space)
    {
        return nullptr;
    }
    dSpaceID id = space->GetODESpace();
    if (!id)
    {
        GetLog()->Priority(dazozoziz::LogServer::eError)
            << "(ODEObject) ERROR: Space returned empty ODE handle" << std::endl;
    }
    return id;
}

void ODEObject::ConvertRotationMatrix(const zoro::Matrix& rot, dMatrix3& out)
{
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
        {
            // dMatrix3 holds three rows of four values, so (row, column) goes to row*4+column; for
            // example, (1, 2) lands in out[6].
            out[row * 4 + column] = rot(row, column);
        }
        // The fourth value of each row is unused padding and is cleared.
        out[row * 4 + 3] = 0;
    }
}

void ODEObject::ConvertRotationMatrix(const dReal* in, zoro::Matrix& out) const
{
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
        {
            out(row, column) = static_cast<float>(in[row * 4 + column]);
        }
        // Each row's fourth value moves over, so in[3], in[7] and in[11] become m[12], m[13] and
        // m[14].
        out.m[12 + row] = static_cast<float>(in[row * 4 + 3]);
    }
    // Sets the remaining fixed entries whatever out held before, with m[15] = 1.
    out.m[3] = 0;
    out.m[7] = 0;
    out.m[11] = 0;
    out.m[15] = 1;
}

void Class_ODEObject::DefineClass()
{
    DefineBaseClass("rizivu/BaseNode");
}

} // namespace rizivu
