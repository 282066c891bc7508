/*
 * Owns one ODE world per node. Construction starts the ODE gateway and creates the world. The
 * setters range-check values and forward them. Step destroys bodies whose state left the physical
 * range, then calls dWorldStep. Destruction runs in order: the space, then the scene's joints and
 * bodies, then the engine world, all under a static lock that turns re-entry into a no-op. Getters
 * answer 0 or the zero vector while no engine world exists. The anonymous-namespace functions
 * adapt script parameter lists to these members and are bound in DefineClass.
 */
#include <rizivu/physicsserver/world.h>

#include <dazozoziz/parameterlist.h>
#include <rizivu/physicsserver/body.h>
#include <rizivu/physicsserver/joint.h>
#include <rizivu/physicsserver/odegateway.h>
#include <rizivu/physicsserver/space.h>
#include <rizivu/sceneserver/scene.h>
#include <rizivu/sceneserver/scriptarguments.h>

#include <boost/pointer_cast.hpp>

#include <sstream>

namespace rizivu
{

bool World::recurseLock = false;

World::World() : mODEWorld(nullptr) {}

World::~World() = default;

bool World::ConstructInternal()
{
    // The gateway is started, with this node's log, before this node's first ODE call.
    ODEGateway::Start(GetLog());
    mODEWorld = dWorldCreate();
    if (!mODEWorld)
    {
        return false;
    }
    // ODE 0.16's own default CFM is 1e-10; the framework's worlds start at 1e-5.
    dWorldSetCFM(mODEWorld, 1e-5);
    return true;
}

void World::DestroyODEObject()
{
    // While any world is being destroyed, every call returns at once, calls on other worlds
    // included.
    if (recurseLock)
    {
        return;
    }
    recurseLock = true;
    // The space goes before the world; if its destruction calls back here, the lock makes that
    // call a no-op.
    boost::shared_ptr<Space> space = GetSpace();
    if (space)
    {
        space->DestroyODEObject();
    }
    if (mODEWorld)
    {
        // Runs before dWorldDestroy, so the nodes release their handles while those handles are
        // still valid.
        DestroySceneObjects();
        dWorldDestroy(mODEWorld);
        mODEWorld = nullptr;
    }
    // Cleared only at the end, so the whole teardown counts as a single destruction.
    recurseLock = false;
}

void World::DestroySceneObjects()
{
    // ODE frees the bodies and joints of a world with it, while their nodes still hold the
    // handles. Without a global space nothing has released them yet.
    boost::shared_ptr<Scene> scene = GetScene();
    // Only the World node that the scene's lookup returns does the cleanup. Any other World, or a
    // world without a scene, returns here.
    if (!scene || scene->GetChildOfClass("World", false) != GetSelf().lock())
    {
        return;
    }
    TLeafList objects;
    // Joints enter the list before bodies, and the loop releases them in list order.
    scene->ListChildrenSupportingClass<Joint>(objects, true, false);
    scene->ListChildrenSupportingClass<Body>(objects, true, false);
    for (const boost::shared_ptr<dazozoziz::Leaf>& object : objects)
    {
        boost::static_pointer_cast<ODEObject>(object)->DestroyODEObject();
    }
}

bool World::SetGravity(const zoro::Vector3f& gravity)
{
    // The range check comes before the world test. A refused value returns false even without an
    // engine world, and an accepted one returns true though nothing is stored. The same holds for
    // ERP, CFM and the surface layer.
    if (!ODEGateway::RequireInRange(*this, "gravity", gravity))
    {
        return false;
    }
    if (mODEWorld)
    {
        dWorldSetGravity(mODEWorld, gravity[0], gravity[1], gravity[2]);
    }
    return true;
}

zoro::Vector3f World::GetGravity() const
{
    if (!mODEWorld)
    {
        return zoro::Vector3f(0, 0, 0);
    }
    dVector3 gravity;
    dWorldGetGravity(mODEWorld, gravity);
    return ODEGateway::ToVector3f(gravity);
}

bool World::SetERP(float erp)
{
    if (!ODEGateway::RequireInRange(*this, "ERP", erp))
    {
        return false;
    }
    if (mODEWorld)
    {
        dWorldSetERP(mODEWorld, erp);
    }
    return true;
}

float World::GetERP() const
{
    return mODEWorld ? static_cast<float>(dWorldGetERP(mODEWorld)) : 0;
}

bool World::SetCFM(float cfm)
{
    if (!ODEGateway::RequireInRange(*this, "CFM", cfm))
    {
        return false;
    }
    // ODE's solver fails (a NaN that aborts the step) on hard constraints; its own default is
    // the smallest value it uses.
    if (cfm < ODEGateway::kMinCFM)
    {
        return ODEGateway::Refuse(*this, "CFM must be at least 1e-10");
    }
    if (mODEWorld)
    {
        dWorldSetCFM(mODEWorld, cfm);
    }
    return true;
}

float World::GetCFM() const
{
    return mODEWorld ? static_cast<float>(dWorldGetCFM(mODEWorld)) : 0;
}

void World::SetAutoDisableFlag(bool flag)
{
    if (mODEWorld)
    {
        // No range check is needed: the bool maps to ODE's 1 or 0. Without an engine world the
        // call does nothing and reports nothing.
        dWorldSetAutoDisableFlag(mODEWorld, flag ? 1 : 0);
    }
}

bool World::GetAutoDisableFlag() const
{
    // ODE 0.16 answers its flag bit (4), where older versions answered 1.
    return mODEWorld && dWorldGetAutoDisableFlag(mODEWorld) != 0;
}

bool World::SetContactSurfaceLayer(float depth)
{
    if (!ODEGateway::RequireInRange(*this, "contact surface layer", depth))
    {
        return false;
    }
    if (mODEWorld)
    {
        dWorldSetContactSurfaceLayer(mODEWorld, depth);
    }
    return true;
}

float World::GetContactSurfaceLayer() const
{
    return mODEWorld ? static_cast<float>(dWorldGetContactSurfaceLayer(mODEWorld)) : 0;
}

void World::Step(float deltaTime)
{
    if (!mODEWorld)
    {
        ODEGateway::Refuse(*this, "no ODE world to step");
        return;
    }
    // dWorldStep aborts the process for a step that is not > 0.
    if (!(deltaTime > 0) || !ODEGateway::InRange(deltaTime))
    {
        // Example: 0, a negative step or NaN fails the first test, because NaN compares false with
        // everything. A step of 2e9 fails the range test. The reason names the refused value.
        std::ostringstream reason;
        reason << "step must be > 0 and within +-1e9, got " << deltaTime;
        ODEGateway::Refuse(*this, reason.str());
        return;
    }
    // Runaway bodies are destroyed first, so dWorldStep sees only bodies in range.
    RemoveRunawayBodies();
    dWorldStep(mODEWorld, deltaTime);
}

void World::RemoveRunawayBodies()
{
    boost::shared_ptr<Scene> scene = GetScene();
    if (!scene)
    {
        return;
    }
    TLeafList bodies;
    scene->ListChildrenSupportingClass<Body>(bodies, true, false);
    for (const boost::shared_ptr<dazozoziz::Leaf>& leaf : bodies)
    {
        boost::shared_ptr<Body> body = boost::static_pointer_cast<Body>(leaf);
        // Bodies with no ODE body, and bodies of another world in the same scene, are skipped.
        if (body->GetODEBody() && dBodyGetWorld(body->GetODEBody()) == mODEWorld &&
            !body->IsStateInRange())
        {
            ODEGateway::Refuse(*body,
                               "state left the physical range; the body leaves the simulation");
            // Only the ODE object is destroyed; the body node itself is not removed from the scene
            // here.
            body->DestroyODEObject();
        }
    }
}

namespace
{

bool ReadOneFloat(const dazozoziz::ParameterList& in, float& value)
{
    // Exactly one argument, and it must read as a float.
    return in.GetSize() == 1 && ReadArguments(in, value);
}

dazozoziz::GCValue setGravity(World* self, const dazozoziz::ParameterList& in)
{
    zoro::Vector3f gravity;
    // No count check here; any failure to read a vector returns false.
    if (!ReadArguments(in, gravity))
    {
        return false;
    }
    return self->SetGravity(gravity);
}

dazozoziz::GCValue setERP(World* self, const dazozoziz::ParameterList& in)
{
    float erp;
    if (!ReadOneFloat(in, erp))
    {
        return false;
    }
    return self->SetERP(erp);
}

dazozoziz::GCValue getERP(World* self, const dazozoziz::ParameterList&)
{
    return self->GetERP();
}

dazozoziz::GCValue setCFM(World* self, const dazozoziz::ParameterList& in)
{
    float cfm;
    if (!ReadOneFloat(in, cfm))
    {
        return false;
    }
    return self->SetCFM(cfm);
}

dazozoziz::GCValue getCFM(World* self, const dazozoziz::ParameterList&)
{
    return self->GetCFM();
}

dazozoziz::GCValue setAutoDisableFlag(World* self, const dazozoziz::ParameterList& in)
{
    bool flag;
    if (in.GetSize() != 1 || !ReadArguments(in, flag))
    {
        return false;
    }
    self->SetAutoDisableFlag(flag);
    return true;
}

dazozoziz::GCValue getAutoDisableFlag(World* self, const dazozoziz::ParameterList&)
{
    return self->GetAutoDisableFlag();
}

dazozoziz::GCValue setContactSurfaceLayer(World* self, const dazozoziz::ParameterList& in)
{
    float depth;
    if (!ReadOneFloat(in, depth))
    {
        return false;
    }
    return self->SetContactSurfaceLayer(depth);
}

dazozoziz::GCValue getContactSurfaceLayer(World* self, const dazozoziz::ParameterList&)
{
    return self->GetContactSurfaceLayer();
}

} // namespace

// Exposes the parameter accessors to scripts; gravity has a setter but no script getter.
void Class_World::DefineClass()
{
    DefineBaseClass("rizivu/ODEObject");
    DefineFunction<&setGravity>("setGravity");
    DefineFunction<&setERP>("setERP");
    DefineFunction<&getERP>("getERP");
    DefineFunction<&setCFM>("setCFM");
    DefineFunction<&getCFM>("getCFM");
    DefineFunction<&setAutoDisableFlag>("setAutoDisableFlag");
    DefineFunction<&getAutoDisableFlag>("getAutoDisableFlag");
    DefineFunction<&setContactSurfaceLayer>("setContactSurfaceLayer");
    DefineFunction<&getContactSurfaceLayer>("getContactSurfaceLayer");
}

} // namespace rizivu
