/*
 * Registers the framework's class objects with the core at construction. The core is taken from
 * the Dazozoziz instance. Each class object is allocated and handed to RegisterClassObject with
 * the "rizivu/" prefix. The registrations are grouped by subsystem: scene, simulation, geometry,
 * physics, agent aspect, monitor, game control and control aspect. The destructor does no work.
 */
#include <rizivu/rizivu.h>

#include <dazozoziz/core.h>
#include <dazozoziz/dazozoziz.h>
#include <rizivu/agentaspect/actionobject.h>
#include <rizivu/agentaspect/agentaspect.h>
#include <rizivu/agentaspect/effector.h>
#include <rizivu/agentaspect/perceptor.h>
#include <rizivu/controlaspect/controlaspect.h>
#include <rizivu/gamecontrolserver/baseparser.h>
#include <rizivu/gamecontrolserver/behavior.h>
#include <rizivu/gamecontrolserver/gamecontrolserver.h>
#include <rizivu/geometryserver/geometryserver.h>
#include <rizivu/geometryserver/meshexporter.h>
#include <rizivu/geometryserver/meshimporter.h>
#include <rizivu/geometryserver/stdmeshimporter.h>
#include <rizivu/monitorserver/custommonitor.h>
#include <rizivu/monitorserver/monitorcmdparser.h>
#include <rizivu/monitorserver/monitoritem.h>
#include <rizivu/monitorserver/monitorserver.h>
#include <rizivu/monitorserver/monitorsystem.h>
#include <rizivu/physicsserver/balljoint.h>
#include <rizivu/physicsserver/body.h>
#include <rizivu/physicsserver/bodycontroller.h>
#include <rizivu/physicsserver/boxcollider.h>
#include <rizivu/physicsserver/ccylindercollider.h>
#include <rizivu/physicsserver/collider.h>
#include <rizivu/physicsserver/collisionhandler.h>
#include <rizivu/physicsserver/contactjointhandler.h>
#include <rizivu/physicsserver/dragcontroller.h>
#include <rizivu/physicsserver/fixedjoint.h>
#include <rizivu/physicsserver/hinge2joint.h>
#include <rizivu/physicsserver/hingejoint.h>
#include <rizivu/physicsserver/joint.h>
#include <rizivu/physicsserver/odeobject.h>
#include <rizivu/physicsserver/physicsserver.h>
#include <rizivu/physicsserver/planecollider.h>
#include <rizivu/physicsserver/raycollider.h>
#include <rizivu/physicsserver/recorderhandler.h>
#include <rizivu/physicsserver/sliderjoint.h>
#include <rizivu/physicsserver/space.h>
#include <rizivu/physicsserver/spherecollider.h>
#include <rizivu/physicsserver/transformcollider.h>
#include <rizivu/physicsserver/universaljoint.h>
#include <rizivu/physicsserver/velocitycontroller.h>
#include <rizivu/physicsserver/world.h>
#include <rizivu/sceneserver/basenode.h>
#include <rizivu/sceneserver/camera.h>
#include <rizivu/sceneserver/fpscontroller.h>
#include <rizivu/sceneserver/scene.h>
#include <rizivu/sceneserver/sceneimporter.h>
#include <rizivu/sceneserver/sceneserver.h>
#include <rizivu/sceneserver/transform.h>
#include <rizivu/simulationserver/agentcontrol.h>
#include <rizivu/simulationserver/monitorcontrol.h>
#include <rizivu/simulationserver/monitorlogger.h>
#include <rizivu/simulationserver/netcontrol.h>
#include <rizivu/simulationserver/netmessage.h>
#include <rizivu/simulationserver/simcontrolnode.h>
#include <rizivu/simulationserver/simulationserver.h>
#include <rizivu/simulationserver/traincontrol.h>

#include <boost/shared_ptr.hpp>

#include <string>

namespace rizivu
{

// One registration per framework class, in the order in which the class objects stand below
// "/classes/rizivu". A refused registration is the core's to report; the others go on.
Rizivu::Rizivu(dazozoziz::Dazozoziz& zg)
{
    // Every class object below is handed to this core.
    const boost::shared_ptr<dazozoziz::Core>& core = zg.GetCore();
    // Joined with each class name. The DefineClass bodies name their bases with the same prefix,
    // for example "rizivu/Joint" and "rizivu/ODEObject".
    const std::string prefix = "rizivu/";
    // Scene-graph classes come first. BaseNode names dazozoziz/Node as its base, a class outside
    // this prefix.
    core->RegisterClassObject(new Class_SceneServer(), prefix);
    core->RegisterClassObject(new Class_BaseNode(), prefix);
    core->RegisterClassObject(new Class_Camera(), prefix);
    core->RegisterClassObject(new Class_FPSController(), prefix);
    core->RegisterClassObject(new Class_Scene(), prefix);
    core->RegisterClassObject(new Class_Transform(), prefix);
    core->RegisterClassObject(new Class_SceneImporter(), prefix);
    // Simulation-server group, from the server through the training control.
    core->RegisterClassObject(new Class_SimulationServer(), prefix);
    core->RegisterClassObject(new Class_SimControlNode(), prefix);
    core->RegisterClassObject(new Class_NetControl(), prefix);
    core->RegisterClassObject(new Class_NetMessage(), prefix);
    core->RegisterClassObject(new Class_AgentControl(), prefix);
    core->RegisterClassObject(new Class_MonitorControl(), prefix);
    core->RegisterClassObject(new Class_MonitorLogger(), prefix);
    core->RegisterClassObject(new Class_TrainControl(), prefix);
    // Geometry group: the server, then the mesh exporter and importers.
    core->RegisterClassObject(new Class_GeometryServer(), prefix);
    core->RegisterClassObject(new Class_MeshExporter(), prefix);
    core->RegisterClassObject(new Class_MeshImporter(), prefix);
    core->RegisterClassObject(new Class_StdMeshImporter(), prefix);
    // Physics group. The order is not strictly base-first: Body comes before ODEObject, which
    // World names as its base.
    core->RegisterClassObject(new Class_PhysicsServer(), prefix);
    core->RegisterClassObject(new Class_Body(), prefix);
    core->RegisterClassObject(new Class_BodyController(), prefix);
    core->RegisterClassObject(new Class_DragController(), prefix);
    core->RegisterClassObject(new Class_VelocityController(), prefix);
    core->RegisterClassObject(new Class_ODEObject(), prefix);
    core->RegisterClassObject(new Class_Space(), prefix);
    core->RegisterClassObject(new Class_World(), prefix);
    core->RegisterClassObject(new Class_Joint(), prefix);
    // Joint comes before the joint types, including UniversalJoint, whose DefineClass names
    // rizivu/Joint.
    core->RegisterClassObject(new Class_BallJoint(), prefix);
    core->RegisterClassObject(new Class_HingeJoint(), prefix);
    core->RegisterClassObject(new Class_FixedJoint(), prefix);
    core->RegisterClassObject(new Class_SliderJoint(), prefix);
    core->RegisterClassObject(new Class_UniversalJoint(), prefix);
    core->RegisterClassObject(new Class_Hinge2Joint(), prefix);
    // Collider comes before TransformCollider, which names rizivu/Collider as its base, and before
    // the shape colliders.
    core->RegisterClassObject(new Class_Collider(), prefix);
    core->RegisterClassObject(new Class_TransformCollider(), prefix);
    core->RegisterClassObject(new Class_BoxCollider(), prefix);
    core->RegisterClassObject(new Class_CCylinderCollider(), prefix);
    core->RegisterClassObject(new Class_PlaneCollider(), prefix);
    core->RegisterClassObject(new Class_RayCollider(), prefix);
    core->RegisterClassObject(new Class_SphereCollider(), prefix);
    // The contact handlers close the physics group.
    core->RegisterClassObject(new Class_CollisionHandler(), prefix);
    core->RegisterClassObject(new Class_ContactJointHandler(), prefix);
    core->RegisterClassObject(new Class_RecorderHandler(), prefix);
    // Agent aspect, with its effector and perceptor classes.
    core->RegisterClassObject(new Class_AgentAspect(), prefix);
    core->RegisterClassObject(new Class_Effector(), prefix);
    core->RegisterClassObject(new Class_Perceptor(), prefix);
    // Monitor group, mixing rizivu and global-namespace class objects.
    core->RegisterClassObject(new Class_MonitorServer(), prefix);
    core->RegisterClassObject(new Class_MonitorSystem(), prefix);
    // Qualified with :: because this class object is declared in the global namespace, not in
    // rizivu.
    core->RegisterClassObject(new ::Class_CustomMonitor(), prefix);
    core->RegisterClassObject(new Class_MonitorItem(), prefix);
    // Also a global-namespace class object, like Class_CustomMonitor.
    core->RegisterClassObject(new ::Class_MonitorCmdParser(), prefix);
    // Game-control and control-aspect classes end the list, with Behavior registered last.
    core->RegisterClassObject(new Class_BaseParser(), prefix);
    core->RegisterClassObject(new Class_GameControlServer(), prefix);
    core->RegisterClassObject(new Class_ControlAspect(), prefix);
    core->RegisterClassObject(new Class_ActionObject(), prefix);
    core->RegisterClassObject(new Class_Behavior(), prefix);
}

// Defaulted; the class has no data members to release.
Rizivu::~Rizivu() = default;

} // namespace rizivu
