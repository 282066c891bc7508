#pragma once
// A constructed core for the server tests, with a recording target on the log for every priority
// in place of the console.
#include "recordingstream.h"

#include <dazozoziz/class.h>
#include <dazozoziz/core.h>
#include <dazozoziz/logserver.h>
#include <dazozoziz/parameterlist.h>
#include <dazozoziz/scriptserver.h>

#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>

#include <iostream>
#include <string>
#include <vector>

namespace servertest
{

// Priorities as the log's targets see them: one recording target per level.
struct LogLines
{
    boost::shared_ptr<Record> debug, normal, warning, error;
};

class CoreFixture : public testing::Test
{
protected:
    CoreFixture() : core(new dazozoziz::Core())
    {
        core->Construct(core);
        log = core->GetLogServer();
        log->SetPriorityMask(&std::cout, 0);
        log->SetPriorityMask(&std::cerr, 0);
        AddTarget(lines.debug, dazozoziz::LogServer::eDebug);
        AddTarget(lines.normal, dazozoziz::LogServer::eNormal);
        AddTarget(lines.warning, dazozoziz::LogServer::eWarning);
        AddTarget(lines.error, dazozoziz::LogServer::eError);
    }
    ~CoreFixture() override
    {
        if (core)
        {
            Shutdown();
        }
    }

    // Tears the core down as the bootstrap does. The scripts' context, made by the core's script
    // server, selects the root: kept, it would hold the whole tree, the log included, past
    // Desctruct.
    void Shutdown()
    {
        dazozoziz::gMyPrivateContext.reset();
        core->Desctruct();
    }

    // After the log's registrations were removed, its targets are the test's again.
    void DeleteRemovedTargets()
    {
        for (RecordingStream* target : targets)
        {
            delete target;
        }
        targets.clear();
    }

    // Everything logged so far, flushed.
    const LogLines& Logged()
    {
        log->flush();
        return lines;
    }

    // Calls a script function of obj's class with string arguments.
    dazozoziz::GCValue Call(const boost::shared_ptr<dazozoziz::Object>& obj,
                            const std::string& function, const dazozoziz::ParameterList& parameter)
    {
        dazozoziz::Class::TCmdProc proc = obj->GetClass()->GetCmdProc(function);
        EXPECT_NE(proc, nullptr) << function;
        return proc != nullptr ? proc(obj.get(), parameter) : dazozoziz::GCValue();
    }

    boost::shared_ptr<dazozoziz::Core> core;
    boost::shared_ptr<dazozoziz::LogServer> log;
    LogLines lines;
    std::vector<RecordingStream*> targets;

private:
    void AddTarget(boost::shared_ptr<Record>& record, unsigned int mask)
    {
        targets.push_back(RecordingStream::Make(record));
        log->AddStream(targets.back(), mask);
    }
};

// Script strings arrive as char*.
inline dazozoziz::ParameterList Strings(const std::vector<const char*>& values)
{
    dazozoziz::ParameterList parameter;
    for (const char* value : values)
    {
        parameter.AddValue(const_cast<char*>(value));
    }
    return parameter;
}

inline bool IsTrue(const dazozoziz::GCValue& value)
{
    bool result = false;
    return value.GetBool(result) && result;
}

inline bool IsFalse(const dazozoziz::GCValue& value)
{
    bool result = true;
    return value.GetBool(result) && !result;
}

} // namespace servertest
