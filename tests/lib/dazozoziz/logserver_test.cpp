/*
 * Tests the core's log server: the console setup a new core makes, unnamed logs from the class
 * object, priority routing, Printf limits, and the addStream and removeAllStreams script
 * functions. The fixture base supplies the core, its log and recorded lines per priority, which
 * Logged() reads back. The masks below follow the buffer's bits: 1 debug, 2 normal, 4 warning, 8
 * error.
 */
#include "../../support/tempdir.h"
#include "servertestsupport.h"

#include <dazozoziz/logserver.h>

#include <gtest/gtest.h>

#include <boost/pointer_cast.hpp>

#include <fstream>
#include <iostream>
#include <sstream>

namespace
{

using dazozoziz::LogServer;
using servertest::IsFalse;
using servertest::IsTrue;
using servertest::Strings;

std::string Contents(const std::string& path)
{
    std::ifstream file(path.c_str(), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class LogServerTest : public servertest::CoreFixture
{
};

TEST_F(LogServerTest, CoreRegistersTheConsole)
{
    boost::shared_ptr<dazozoziz::Core> fresh(new dazozoziz::Core());
    // Construct takes the core's own shared pointer; Desctruct is called before the core is
    // released.
    fresh->Construct(fresh);
    const boost::shared_ptr<LogServer>& console = fresh->GetLogServer();
    EXPECT_EQ(console->GetFullPath(), "/sys/server/log/");
    // Errors go to cerr (8); normal and warning text go to cout (2 | 4 = 6).
    EXPECT_EQ(console->GetPriorityMask(&std::cerr), 8u);
    EXPECT_EQ(console->GetPriorityMask(&std::cout), 6u);
    fresh->Desctruct();
}

TEST_F(LogServerTest, ClassObjectMakesUnnamedLogsWithA1024BytePutArea)
{
    boost::shared_ptr<LogServer> other =
        boost::dynamic_pointer_cast<LogServer>(core->New("dazozoziz/LogServer"));
    ASSERT_TRUE(other);
    EXPECT_EQ(other->GetName(), "<Unnamed>");
    boost::shared_ptr<Record> record;
    other->AddStream(RecordingStream::Make(record), LogServer::eNormal);
    other->Normal() << std::string(2500, 'x') << std::flush;
    // 2500 bytes leave as two full 1024-byte put areas and a 452-byte rest.
    EXPECT_EQ(record->Lengths(), (std::vector<std::size_t>{1024, 1024, 452}));
}

TEST_F(LogServerTest, PriorityChainsAndDebugReachesOnlyDebugTargets)
{
    // Each Error, Debug or Warning call selects a priority, which forwards the text pending for
    // the previous one.
    log->Error() << "(Test) e\n";
    log->Debug() << "(Test) d" << std::endl;
    log->Warning() << "(Test) w";
    EXPECT_EQ(Logged().error->Text(), "(Test) e\n");
    EXPECT_EQ(lines.debug->Text(), "(Test) d\n");
    EXPECT_EQ(lines.warning->Text(), "(Test) w");
    EXPECT_EQ(lines.normal->Text(), "");
}

TEST_F(LogServerTest, PrintfCutsAt4095Characters)
{
    log->Normal();
    log->Printf("%s", std::string(5000, 'y').c_str());
    // Printf delivers at once, keeping 4095 of the 5000 characters.
    EXPECT_EQ(lines.normal->Text(), std::string(4095, 'y')) << "flushed without being asked";
    // Format arguments are expanded, and the text follows the earlier output on the same target.
    log->Printf("%d-%s", 7, "z");
    EXPECT_EQ(lines.normal->Text().substr(4095), "7-z");
}

TEST_F(LogServerTest, AddStreamRejectsBadArguments)
{
    TempDir dir;
    const std::string file = dir.Path("x.log");
    dazozoziz::ParameterList number;
    number.AddValue(const_cast<char*>(":cout"));
    number.AddValue(8);
    // No arguments, one, three, a number as priority, a lowercase priority name and an unknown
    // name all fail.
    const dazozoziz::ParameterList cases[] = {
        Strings({}),
        Strings({":cout"}),
        Strings({":cout", "eError", "eError"}),
        number,
        Strings({":cout", "eerror"}),
        Strings({file.c_str(), "eBogus"}),
    };
    for (const dazozoziz::ParameterList& parameter : cases)
    {
        EXPECT_TRUE(IsFalse(Call(log, "addStream", parameter))) << parameter.GetSize();
    }
    // No failed call leaves cout registered.
    EXPECT_EQ(log->GetPriorityMask(&std::cout), 0u);
    ASSERT_TRUE(std::ifstream(file.c_str()).good()) << "the target was opened before the check";
    log->Error() << "after" << std::flush;
    EXPECT_EQ(Contents(file), "") << "and closed again";
}

TEST_F(LogServerTest, AddStreamNamesTargetsAndPriorities)
{
    struct Case
    {
        const char* target;
        const char* priority;
        std::ostream* stream;
        unsigned int mask;
    };
    // Re-adding a target widens its mask, so masks build up case by case: cout eDebug then
    // eWarning gives 1 | 4 = 5, cerr eNormal then eError gives 2 | 8 = 10.
    const Case cases[] = {
        {":cout", "eNone", &std::cout, 0},   {":cout", "eDebug", &std::cout, 1},
        {":cout", "eWarning", &std::cout, 5}, {":cerr", "eNormal", &std::cerr, 2},
        {":cerr", "eError", &std::cerr, 10},  {":cerr", "eAll", &std::cerr, 0xFFFFFFFF},
    };
    for (const Case& c : cases)
    {
        EXPECT_TRUE(IsTrue(Call(log, "addStream", Strings({c.target, c.priority}))));
        EXPECT_EQ(log->GetPriorityMask(c.stream), c.mask) << c.target << " " << c.priority;
    }
    // removeAllStreams ignores its arguments.
    EXPECT_TRUE(IsTrue(Call(log, "removeAllStreams", Strings({"ignored"}))));
    EXPECT_EQ(log->GetPriorityMask(&std::cerr), 0u);
    DeleteRemovedTargets();
}

// A file made by "addStream" stays the log's after removal, so what was written to it is not
// lost; it is written out when the log goes.
TEST_F(LogServerTest, AddStreamFilesReceiveTheirLinesUntilTheEnd)
{
    TempDir dir;
    const std::string file = dir.Write("x.log", "old content");
    ASSERT_TRUE(IsTrue(Call(log, "addStream", Strings({file.c_str(), "eError"}))));
    // Opening the file for the log truncates what was there.
    EXPECT_EQ(Contents(file), "") << "truncated";
    log->Error() << "(Test) one\n";
    // Normal text is outside the file's error mask.
    log->Normal() << "(Test) not for the file\n";
    log->Error() << "(Test) two\n" << std::flush;
    ASSERT_TRUE(IsTrue(Call(log, "removeAllStreams", Strings({}))));
    DeleteRemovedTargets();
    // Text after removal does not reach the file, as its final contents show.
    log->Error() << "(Test) after removal\n" << std::flush;
    Shutdown();
    log.reset();
    EXPECT_EQ(Contents(file), "(Test) one\n(Test) two\n");
}

TEST_F(LogServerTest, DesctructDeliversPendingText)
{
    log->Error() << "(Test) last line";
    boost::shared_ptr<Record> errors = lines.error;
    core->Desctruct();
    EXPECT_EQ(errors->Text(), "(Test) last line") << "while the test still holds the log";
}

} // namespace
