#pragma once
// rizivu::SimulationServer: the run loop of the process. Each pass it calls the hooks of its due
// control-node children, steps the active scene through the scene server in fixed steps (or one
// variable step) and updates the game control server with the time stepped. There is no wall
// clock: the control nodes set the pace, the agent's cycle node by blocking on its server.
//
// Time is compared in whole hundredths of a second, as float arithmetic gives them, so that a
// pending 0.0199 s never makes a 0.02 s step.
#include <dazozoziz/classobject.h>
#include <dazozoziz/leaf.h>
#include <dazozoziz/node.h>

#include <rizivu/gamecontrolserver/gamecontrolserver.h>
#include <rizivu/monitorserver/monitorserver.h>
#include <rizivu/sceneserver/sceneserver.h>

#include <boost/shared_ptr.hpp>

#include <csignal>
#include <string>

namespace rizivu
{

class SimControlNode;

class SimulationServer : public dazozoziz::Node
{
public:
    enum EControlEvent
    {
        CE_Init = 0,
        CE_Done = 1,
        CE_StartCycle = 2,
        CE_SenseAgent = 3,
        CE_ActAgent = 4,
        CE_EndCycle = 5
    };

    SimulationServer();
    ~SimulationServer() override;

    virtual float GetTime();
    virtual void ResetTime();
    virtual void SetSimStep(float deltaTime);
    virtual float GetSimStep();
    virtual void AdvanceTime(float deltaTime);
    virtual float GetSumDeltaTime();
    virtual void Init(int argc, char** argv);
    virtual void Cycle(boost::shared_ptr<SimControlNode>& inputCtr);
    virtual void Done();
    virtual void Run(int argc, char** argv);
    virtual void Step();

    // Only sets the flag, so the SIGINT handler may call it; the loop looks at it between passes.
    static void Quit();
    static bool WantsToQuit();

    bool InitControlNode(const std::string& className, const std::string& name);
    boost::shared_ptr<SimControlNode> GetControlNode(const std::string& name);

    int GetCycle() const { return mCycle; }
    int GetArgC() const { return mArgC; }
    char** GetArgV() const { return mArgV; }

    void SetAutoTimeMode(bool set) { mAutoTime = set; }
    bool GetAutoTimeMode() const { return mAutoTime; }
    void EnableStep(bool set) { mStepEnabled = set; }
    bool StepEnabled() const { return mStepEnabled; }
    void SetMultiThreads(bool set) { mMultiThreads = set; }
    void SetAdjustSpeed(bool set) { mAdjustSpeed = set; }
    void SetMaxStepsPerCycle(int steps) { mMaxStepsPerCycle = steps; }

    boost::shared_ptr<GameControlServer> GetGameControlServer();
    boost::shared_ptr<MonitorServer> GetMonitorServer();
    boost::shared_ptr<SceneServer> GetSceneServer();

    void OnLink() override;

protected:
    void ControlEvent(EControlEvent event);
    bool DispatchEvent(EControlEvent event, SimControlNode& node);
    // Runs the physics steps that the pending time allows; returns the time stepped.
    float StepFixed(const boost::shared_ptr<SceneServer>& sceneServer);
    bool ExceedsStepBound() const;

    static void CatchSignal(int signal);
    static void InstallSignalHandler();

    int mArgC;
    char** mArgV;
    static volatile std::sig_atomic_t mExit; // one exit request for the whole process
    static volatile std::sig_atomic_t mInterrupted; // SIGINT caught since the server was made
    float mSimTime;                          // s
    float mSimStep;      // s; above 0: fixed steps, else one variable step per pass
    float mSumDeltaTime; // s handed to the server and not yet simulated
    bool mAutoTime;
    int mCycle;
    bool mStepEnabled;
    dazozoziz::Leaf::CachedPath<MonitorServer> mMonitorServer;
    dazozoziz::Leaf::CachedPath<GameControlServer> mGameControlServer;
    dazozoziz::Leaf::CachedPath<SceneServer> mSceneServer;
    bool mMultiThreads;
    bool mAdjustSpeed;
    int mMaxStepsPerCycle;
};

DECLARE_CLASS(SimulationServer);

} // namespace rizivu
