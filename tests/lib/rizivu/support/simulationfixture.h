#pragma once
// A framework core for the tests of the simulation loop, game control and the agent aspect: the
// classes of those registered under "rizivu/" beside the scene-graph ones, and the s-expression
// parser under its bare class path.
#include "corefixture.h"

#include <dazozoziz/leaf.h>

#include <boost/pointer_cast.hpp>
#include <boost/shared_ptr.hpp>

#include <string>

namespace rizivu
{
class GameControlServer;
class SimulationServer;
} // namespace rizivu

// The loop, game control and agent-aspect classes under "rizivu/" and the s-expression parser
// under its bare class path, for every fixture that runs agents.
void RegisterSimulationClasses(dazozoziz::Core& core);

class SimulationFixture : public CoreFixture
{
protected:
    SimulationFixture();
    ~SimulationFixture() override;

    // Creates an object of classPath and installs it at path.
    template <class T>
    boost::shared_ptr<T> Install(const std::string& classPath, const std::string& path)
    {
        return boost::dynamic_pointer_cast<T>(InstallLeaf(classPath, path));
    }

    boost::shared_ptr<rizivu::GameControlServer> MakeGameControlServer();
    // A fresh server at "/sys/server/simulation"; an earlier one is unlinked first.
    boost::shared_ptr<rizivu::SimulationServer> MakeSimulationServer();

private:
    boost::shared_ptr<dazozoziz::Leaf> InstallLeaf(const std::string& classPath,
                                                   const std::string& path);

    boost::shared_ptr<rizivu::SimulationServer> mSimulationServer;
};
