#pragma once
// A working directory prepared from the project's data for one agent run: the start-up scripts
// and scene files by their plain names, with "tesmar3d.rb" replaced by the given text. Removed
// with everything in it at the end.
#include <string>

namespace tesmar3d_test
{

class AgentDir
{
public:
    explicit AgentDir(const std::string& agentScript);
    ~AgentDir();
    AgentDir(const AgentDir&) = delete;
    AgentDir& operator=(const AgentDir&) = delete;

    const std::string& Path() const { return mPath; }

    // The project's "tesmar3d.rb" with its "Agent.Port" value replaced by value (Ruby text).
    static std::string ScriptWithPort(const std::string& value);
    // The project's "tesmar3d.rb" without "Agent.Port".
    static std::string ScriptWithoutPort();
    // The main job's start-up script, which puts the agent into debug mode.
    static std::string DebugScript();

private:
    std::string mPath;
};

} // namespace tesmar3d_test
