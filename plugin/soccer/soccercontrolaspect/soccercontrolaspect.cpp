/*
 * Serves as the shared base of the soccer control aspects. OnLink records the active scene's full
 * path, and each recorder getter reads a Soccer. setting and resolves the name it holds below that
 * path. OnLink must run before any getter, because until then the path is empty. Nothing is
 * cached: every getter call reads the setting and looks up the node again.
 */
#include <soccer/soccercontrolaspect/soccercontrolaspect.h>

#include <dazozoziz/logserver.h>
#include <rizivu/physicsserver/recorderhandler.h>
#include <rizivu/sceneserver/scene.h>
#include <soccer/soccerbase/soccerbase.h>

#include <boost/pointer_cast.hpp>

#include <ostream>

SoccerControlAspect::SoccerControlAspect() = default;

SoccerControlAspect::~SoccerControlAspect() = default;

void SoccerControlAspect::OnLink()
{
    boost::shared_ptr<rizivu::Scene> scene = GetActiveScene();
    if (!scene)
    {
        GetLog()->Error() << "(SoccerControlAspect) found no active scene node" << std::endl;
        return;
    }
    // With no active scene this line is skipped and mScenePath keeps its earlier value, which is
    // empty on a first link.
    mScenePath = scene->GetFullPath();
}

boost::shared_ptr<rizivu::RecorderHandler> SoccerControlAspect::GetRecorder(const std::string& key,
                                                                            std::string& name)
{
    // The result is ignored: when the setting is missing, name stays empty and the lookup asks for
    // the scene path alone.
    SoccerBase::GetSoccerVar(*this, key, name);
    return boost::dynamic_pointer_cast<rizivu::RecorderHandler>(GetCore()->Get(mScenePath + name));
}

boost::shared_ptr<rizivu::RecorderHandler> SoccerControlAspect::GetBallRecorder()
{
    std::string name;
    boost::shared_ptr<rizivu::RecorderHandler> recorder = GetRecorder("BallRecorder", name);
    if (!recorder)
    {
        GetLog()->Error() << "(SoccerControlAspect) found no ball collision recorder" << std::endl;
    }
    return recorder;
}

boost::shared_ptr<rizivu::RecorderHandler> SoccerControlAspect::GetLeftGoalRecorder()
{
    std::string name;
    boost::shared_ptr<rizivu::RecorderHandler> recorder = GetRecorder("LeftGoalRecorder", name);
    if (!recorder)
    {
        GetLog()->Error() << "(SoccerControlAspect) found no left goal collision recorder in path: "
                          << name << std::endl;
    }
    return recorder;
}

boost::shared_ptr<rizivu::RecorderHandler> SoccerControlAspect::GetRightGoalRecorder()
{
    std::string name;
    boost::shared_ptr<rizivu::RecorderHandler> recorder = GetRecorder("RightGoalRecorder", name);
    if (!recorder)
    {
        GetLog()->Error()
            << "(SoccerControlAspect) found no right goal collision recorder in path: " << name
            << std::endl;
    }
    return recorder;
}

void Class_SoccerControlAspect::DefineClass()
{
    DefineBaseClass("rizivu/ControlAspect");
}
