/*
 * Prepares temporary agent directories for tests. The constructor makes a unique directory under
 * /tmp, copies the project data directory into it recursively and overwrites tesmar3d.rb with the
 * given text; the destructor removes the whole tree and ignores errors. The static helpers read
 * the project's scripts and, for tesmar3d.rb, swap or drop the Agent.Port line by plain text
 * search.
 */
#include <support/agentdir.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace tesmar3d_test
{

namespace
{

const std::string kPortLineStart = "createVariable('Agent.Port', ";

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

// script with its line that sets "Agent.Port" replaced by replacement.
std::string ReplacePortLine(std::string script, const std::string& replacement)
{
    const std::size_t start = script.find(kPortLineStart);
    if (start != std::string::npos)
    {
        const std::size_t end = script.find('\n', start);
        // Replaces from the line's start through its newline. With no newline, the count npos
        // replaces everything to the end of the script.
        script.replace(start, end == std::string::npos ? end : end + 1 - start, replacement);
    }
    return script;
}

} // namespace

AgentDir::AgentDir(const std::string& agentScript)
{
    // mkdtemp replaces the six X characters in place, so the pattern must be a writable array.
    char pattern[] = "/tmp/tesmar3d-agent-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made == nullptr)
    {
        throw std::runtime_error("AgentDir: mkdtemp failed");
    }
    mPath = made;
    namespace fs = std::filesystem;
    fs::copy(TESMAR_DATA_DIR, mPath, fs::copy_options::recursive);
    // Truncates the copied tesmar3d.rb and writes the caller's script in its place.
    std::ofstream(mPath + "/tesmar3d.rb", std::ios::trunc) << agentScript;
}

AgentDir::~AgentDir()
{
    std::error_code ignored;
    std::filesystem::remove_all(mPath, ignored);
}

std::string AgentDir::ScriptWithPort(const std::string& value)
{
    return ReplacePortLine(ProjectScript(), kPortLineStart + value + ")\n");
}

std::string AgentDir::ScriptWithoutPort()
{
    return ReplacePortLine(ProjectScript(), "");
}

std::string AgentDir::DebugScript()
{
    return ReadScript(std::string(TESMAR_DATA_DIR) + "/../scripts/debug/tesmar3d.rb");
}

} // namespace tesmar3d_test
