#pragma once
// A constructed core whose script server has run the project's dazozoziz.rb (copied next to the
// test binary), with the log recorded per priority. One interpreter serves the whole test
// process, so scripts use global and constant names unique to their test.
#include "servertestsupport.h"

#include <dazozoziz/core.h>
#include <dazozoziz/gcvalue.h>
#include <dazozoziz/logserver.h>
#include <dazozoziz/scriptserver.h>

#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>

#include <functional>
#include <string>

namespace scripttest
{

class ScriptFixture : public servertest::CoreFixture
{
protected:
    ScriptFixture() : script(core->GetScriptServer())
    {
        EXPECT_TRUE(script->Run("dazozoziz.rb"));
        ClearLog();
    }
    // The scripts' context outlives the fixture's core otherwise.
    ~ScriptFixture() override { dazozoziz::gMyPrivateContext.reset(); }

    // Evaluates text that must run without a script error.
    dazozoziz::GCValue Eval(const std::string& text)
    {
        dazozoziz::GCValue value;
        EXPECT_TRUE(script->Eval(text, value)) << text;
        return value;
    }

    std::string EvalString(const std::string& text)
    {
        std::string result = "(not a string)";
        Eval(text).GetString(result);
        return result;
    }

    // What action writes to standard output, the interpreter's own writes included.
    static std::string Stdout(const std::function<void()>& action)
    {
        testing::internal::CaptureStdout();
        action();
        return testing::internal::GetCapturedStdout();
    }

    void ClearLog()
    {
        Logged();
        for (const boost::shared_ptr<Record>& record :
             {lines.debug, lines.normal, lines.warning, lines.error})
        {
            record->pieces.clear();
        }
    }

    static int Count(const std::string& text, const std::string& part)
    {
        int count = 0;
        for (std::string::size_type at = text.find(part); at != std::string::npos;
             at = text.find(part, at + part.size()))
        {
            ++count;
        }
        return count;
    }

    boost::shared_ptr<dazozoziz::ScriptServer> script;
};

const char kRefreshLine[] = "(ScriptServer) updating cached script variables\n";

} // namespace scripttest
