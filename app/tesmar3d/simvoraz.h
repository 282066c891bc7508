#pragma once
// SimVoraz: the agent application. The base brings the framework up and runs "voraz.rb"; InitApp
// prints the banner, reads the command line, runs "tesmar3d.rb", registers the agent's classes and
// builds the agent's node tree, which ends with the cycle node under the simulation server. One
// process is one player.
#include <voraz/voraz.h>

#include <boost/shared_ptr.hpp>

#include <string>

namespace plugin
{
class Plugin;
}

class SimVoraz : public voraz::Voraz
{
public:
    explicit SimVoraz(const std::string& relPathPrefix);
    // Unlinks the tree below the root first, so that every node lets go of what it bound (the
    // cycle node holds the simulation server, the soccer nodes their transforms).
    ~SimVoraz() override;

    bool InitApp(int argc, char** argv) override;

    void PrintGreeting();
    void PrintHelp();
    // false when the program is to stop: "--help", or "--host" without a value.
    bool ProcessCmdLine(int argc, char** argv);
    void RunSimVorazRbScript();

private:
    // The "Agent.Port" setting; false when it is unset or no port number.
    bool ReadPort(int& port);
    void RegisterClasses();
    void UnlinkTree();

    boost::shared_ptr<plugin::Plugin> mPlugin;
};
