#pragma once
// SoccerControlAspect: the abstract base of the soccer control aspects (game state, ball state,
// referee). It knows the active scene's path and finds the collision recorders that watch the
// ball and the two goals, named by "Soccer." settings relative to that path.
#include <dazozoziz/classobject.h>
#include <rizivu/controlaspect/controlaspect.h>

#include <boost/shared_ptr.hpp>

#include <string>

namespace rizivu
{
class RecorderHandler;
}

class SoccerControlAspect : public rizivu::ControlAspect
{
public:
    SoccerControlAspect();
    ~SoccerControlAspect() override;

    void OnLink() override;

    // Empty, with an error line, when the setting names nothing that is a RecorderHandler.
    boost::shared_ptr<rizivu::RecorderHandler> GetBallRecorder();
    boost::shared_ptr<rizivu::RecorderHandler> GetLeftGoalRecorder();
    boost::shared_ptr<rizivu::RecorderHandler> GetRightGoalRecorder();

protected:
    std::string mScenePath;

private:
    // The recorder named by the setting key below the scene path; the name read, maybe empty.
    boost::shared_ptr<rizivu::RecorderHandler> GetRecorder(const std::string& key,
                                                           std::string& name);
};

DECLARE_ABSTRACTCLASS(SoccerControlAspect);
