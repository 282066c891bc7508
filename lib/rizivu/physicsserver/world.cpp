#include <rizivu/physicsserver/world.h>

#include <dazozoziz/parameterlist.h>
#include <rizivu/physicsserver/body.h>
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
    if (recurseLock)
    {
        return;
    }
    recurseLock = true;
    boost::shared_ptr<Space> space = GetSpace();
    if (space)
    {
        space->DestroyODEObject();
    }
    if (mODEWorld)
    {
        DestroySceneBodies();
        dWorldDestroy(mODEWorld);
        mODEWorld = nullptr;
    }
    recurseLock = false;
}

void World::DestroySceneBodies()
{
    // ODE frees the bodies of a world with it, while the body nodes still hold their handles.
    // Without a global space nothing has released them yet.
    boost::shared_ptr<Scene> scene = GetScene();
    if (!scene || scene->GetChildOfClass("World", false) != GetSelf().lock())
    {
        return;
    }
    TLeafList bodies;
    scene->ListChildrenSupportingClass<Body>(bodies, true, false);
    for (const boost::shared_ptr<dazozoziz::Leaf>& body : bodies)
    {
        boost::static_pointer_cast<Body>(body)->DestroyODEObject();
    }
}

void World::SetGravity(const zoro::Vector3f& gravity)
{
    if (!mODEWorld)
    {
        return;
    }
    if (!ODEGateway::RequireInRange(*this, "gravity", gravity))
    {
        return;
    }
    dWorldSetGravity(mODEWorld, gravity[0], gravity[1], gravity[2]);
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

void World::SetERP(float erp)
{
    if (!mODEWorld)
    {
        return;
    }
    if (!ODEGateway::RequireInRange(*this, "ERP", erp))
    {
        return;
    }
    dWorldSetERP(mODEWorld, erp);
}

float World::GetERP() const { return mODEWorld ? static_cast<float>(dWorldGetERP(mODEWorld)) : 0; }

void World::SetCFM(float cfm)
{
    if (!mODEWorld)
    {
        return;
    }
    if (!ODEGateway::RequireInRange(*this, "CFM", cfm))
    {
        return;
    }
    dWorldSetCFM(mODEWorld, cfm);
}

float World::GetCFM() const { return mODEWorld ? static_cast<float>(dWorldGetCFM(mODEWorld)) : 0; }

void World::SetAutoDisableFlag(bool flag)
{
    if (mODEWorld)
    {
        dWorldSetAutoDisableFlag(mODEWorld, flag ? 1 : 0);
    }
}

bool World::GetAutoDisableFlag() const
{
    // ODE 0.16 answers its flag bit (4), where older versions answered 1.
    return mODEWorld && dWorldGetAutoDisableFlag(mODEWorld) != 0;
}

void World::SetContactSurfaceLayer(float depth)
{
    if (!mODEWorld)
    {
        return;
    }
    if (!ODEGateway::RequireInRange(*this, "contact surface layer", depth))
    {
        return;
    }
    dWorldSetContactSurfaceLayer(mODEWorld, depth);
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
        std::ostringstream reason;
        reason << "step must be > 0 and within +-1e9, got " << deltaTime;
        ODEGateway::Refuse(*this, reason.str());
        return;
    }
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
        if (body->GetODEBody() && dBodyGetWorld(body->GetODEBody()) == mODEWorld &&
            !body->IsStateInRange())
        {
            ODEGateway::Refuse(*body, "state left the physical range; the body leaves the simulation");
            body->DestroyODEObject();
        }
    }
}

namespace
{

bool ReadOneFloat(World* self, const dazozoziz::ParameterList& in, const char* what, float& value)
{
    return in.GetSize() == 1 && ReadArguments(in, value) &&
           ODEGateway::RequireInRange(*self, what, value);
}

dazozoziz::GCValue setGravity(World* self, const dazozoziz::ParameterList& in)
{
    zoro::Vector3f gravity;
    if (!ReadArguments(in, gravity) || !ODEGateway::RequireInRange(*self, "gravity", gravity))
    {
        return false;
    }
    self->SetGravity(gravity);
    return true;
}

dazozoziz::GCValue setERP(World* self, const dazozoziz::ParameterList& in)
{
    float erp;
    if (!ReadOneFloat(self, in, "ERP", erp))
    {
        return false;
    }
    self->SetERP(erp);
    return true;
}

dazozoziz::GCValue getERP(World* self, const dazozoziz::ParameterList&) { return self->GetERP(); }

dazozoziz::GCValue setCFM(World* self, const dazozoziz::ParameterList& in)
{
    float cfm;
    if (!ReadOneFloat(self, in, "CFM", cfm))
    {
        return false;
    }
    self->SetCFM(cfm);
    return true;
}

dazozoziz::GCValue getCFM(World* self, const dazozoziz::ParameterList&) { return self->GetCFM(); }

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
    if (!ReadOneFloat(self, in, "contact surface layer", depth))
    {
        return false;
    }
    self->SetContactSurfaceLayer(depth);
    return true;
}

dazozoziz::GCValue getContactSurfaceLayer(World* self, const dazozoziz::ParameterList&)
{
    return self->GetContactSurfaceLayer();
}

} // namespace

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
