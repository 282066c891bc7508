// Nodes the soccer helpers keep die at exit, after the framework: they must need neither core,
// log nor engine then. The run happens in a child process of its own (soccerexit_child.cpp).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace
{

TEST(SoccerExitTest, FilledCachesDieQuietlyAfterTheFramework)
{
    // Standard error only: any sanitizer report lands there.
    // The interpreter's suppressed leaks are not reported either.
    const std::string command = "LSAN_OPTIONS=\"$LSAN_OPTIONS:print_suppressions=0\" " +
                                std::string(SOCCER_EXIT_CHILD) + " 2>&1 >/dev/null";
    FILE* child = popen(command.c_str(), "r");
    ASSERT_NE(child, nullptr);
    std::string errors;
    char buffer[512];
    for (size_t n; (n = fread(buffer, 1, sizeof(buffer), child)) > 0;)
    {
        errors.append(buffer, n);
    }
    const int status = pclose(child);
    ASSERT_TRUE(WIFEXITED(status)) << errors;
    EXPECT_EQ(WEXITSTATUS(status), 0) << errors;
    // Unlinking the agent's tree finds no game state to give its uniform back to.
    EXPECT_EQ(errors, "Error: (SoccerBase: AgentState) found no GameStateAspect\n"
                      "ERROR: (AgentState::OnUnlink) could not get game state\n");
}

} // namespace
