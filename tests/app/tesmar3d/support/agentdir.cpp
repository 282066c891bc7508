#include <support/agentdir.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace tesmar3d_test
{

namespace
{

const char kPortLine[] = R"(createVariable\('Agent.Port', [^)]*\)\n)";

std::string ReadScript(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string ProjectScript()
{
    return ReadScript(std::string(TESMAR_DATA_DIR) + "/tesmar3d.rb");
}

} // namespace

AgentDir::AgentDir(const std::string& agentScript)
{
    char pattern[] = "/tmp/tesmar3d-agent-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made == nullptr)
    {
        throw std::runtime_error("AgentDir: mkdtemp failed");
    }
    mPath = made;
    namespace fs = std::filesystem;
    fs::copy(TESMAR_DATA_DIR, mPath, fs::copy_options::recursive);
    std::ofstream(mPath + "/tesmar3d.rb", std::ios::trunc) << agentScript;
}

AgentDir::~AgentDir()
{
    std::error_code ignored;
    std::filesystem::remove_all(mPath, ignored);
}

std::string AgentDir::ScriptWithPort(const std::string& value)
{
    return std::regex_replace(ProjectScript(), std::regex(kPortLine),
                              "createVariable('Agent.Port', " + value + ")\n");
}

std::string AgentDir::ScriptWithoutPort()
{
    return std::regex_replace(ProjectScript(), std::regex(kPortLine), "");
}

std::string AgentDir::DebugScript()
{
    return ReadScript(std::string(TESMAR_DATA_DIR) + "/../scripts/debug/tesmar3d.rb");
}

} // namespace tesmar3d_test
