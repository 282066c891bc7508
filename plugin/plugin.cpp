/*
 * Registers this plugin's class objects with the framework core when a Plugin is built, and clears
 * the soccer helpers' caches when it is destroyed. The constructor is the only place these classes
 * are made known to the core, so a class left out of its sequence cannot be created by name.
 * Nothing here keeps the class objects: each is handed to the core as it is allocated.
 */
#include <plugin.h>

#include <collisionperceptor/collisionperceptor.h>
#include <collisionperceptor/forceresistanceperceptor.h>
#include <collisionperceptor/perceptorhandler.h>
#include <collisionperceptor/touchperceptor.h>
#include <collisionperceptor/touchperceptorhandler.h>
#include <dazozoziz/core.h>
#include <gyrorateperceptor/gyrorateperceptor.h>
#include <rubysceneimporter/rubysceneimporter.h>
#include <sexpparser/sexpparser.h>
#include <simagent/hinge2effector.h>
#include <simagent/hinge2perceptor.h>
#include <simagent/hingeeffector.h>
#include <simagent/hingeperceptor.h>
#include <simagent/timeperceptor.h>
#include <simagent/universaljointeffector.h>
#include <simagent/universaljointperceptor.h>
#include <soccer/agentstate/agentstate.h>
#include <soccer/ball/ball.h>
#include <soccer/ballstateaspect/ballstateaspect.h>
#include <soccer/gamestateaspect/gamestateaspect.h>
#include <soccer/gamestateitem/gamestateitem.h>
#include <soccer/objectstate/objectstate.h>
#include <soccer/soccerbase/soccerbase.h>
#include <soccer/soccercontrolaspect/soccercontrolaspect.h>
#include <soccer/soccernode/soccernode.h>
#include <soccer/soccerruleaspect/soccerruleaspect.h>
#include <soccer/visionperceptor/visionperceptor.h>

#include <boost/shared_ptr.hpp>

#include <cstdlib>
#include <iostream>
#include <string>

namespace plugin
{

// One ordered list: later plugin classes take their places in it. A class comes before its base
// where the list says so; bases are resolved only when asked for.
Plugin::Plugin(dazozoziz::Dazozoziz& zg)
{
    const boost::shared_ptr<dazozoziz::Core>& core = zg.GetCore();
    // With no core nothing can be registered, so this is treated as unrecoverable: the message
    // goes to standard error and std::abort ends the process without running destructors or atexit
    // handlers.
    if (!core)
    {
        std::cerr << "(Plugin) FATAL: no core to register the plugin classes with" << std::endl;
        std::abort();
    }
    // Every class object gets this same path argument; the classes differ only by their own names.
    const std::string bare = "/";
    // The parser and importer come first, then the perceptor and effector classes, then the soccer
    // classes; a new class is one more call in this sequence.
    core->RegisterClassObject(new Class_SexpParser(), bare);
    core->RegisterClassObject(new Class_RubySceneImporter(), bare);
    core->RegisterClassObject(new Class_CollisionPerceptor(), bare);
    core->RegisterClassObject(new Class_PerceptorHandler(), bare);
    core->RegisterClassObject(new Class_TouchPerceptor(), bare);
    core->RegisterClassObject(new Class_TouchPerceptorHandler(), bare);
    core->RegisterClassObject(new Class_ForceResistancePerceptor(), bare);
    core->RegisterClassObject(new Class_GyroRatePerceptor(), bare);
    core->RegisterClassObject(new Class_Hinge2Effector(), bare);
    core->RegisterClassObject(new Class_Hinge2Perceptor(), bare);
    core->RegisterClassObject(new Class_TimePerceptor(), bare);
    core->RegisterClassObject(new Class_HingeEffector(), bare);
    core->RegisterClassObject(new Class_HingePerceptor(), bare);
    core->RegisterClassObject(new Class_UniversalJointEffector(), bare);
    core->RegisterClassObject(new Class_UniversalJointPerceptor(), bare);
    core->RegisterClassObject(new Class_AgentState(), bare);
    core->RegisterClassObject(new Class_ObjectState(), bare);
    core->RegisterClassObject(new Class_SoccerNode(), bare);
    core->RegisterClassObject(new Class_VisionPerceptor(), bare);
    core->RegisterClassObject(new Class_Ball(), bare);
    core->RegisterClassObject(new Class_BallStateAspect(), bare);
    core->RegisterClassObject(new Class_GameStateAspect(), bare);
    core->RegisterClassObject(new Class_GameStateItem(), bare);
    core->RegisterClassObject(new Class_SoccerControlAspect(), bare);
    core->RegisterClassObject(new Class_SoccerRuleAspect(), bare);
}

// The soccer helpers' caches own nodes of the tree; they would keep them past the framework.
Plugin::~Plugin()
{
    // Runs only when this plugin object is destroyed; the class objects registered in the
    // constructor stay with the core.
    SoccerBase::ResetCaches();
}

} // namespace plugin
