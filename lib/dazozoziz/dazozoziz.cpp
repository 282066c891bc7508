#include <dazozoziz/dazozoziz.h>

#include <dazozoziz/core.h>
#include <dazozoziz/corecontext.h>
#include <dazozoziz/scriptserver.h>

namespace dazozoziz
{

Dazozoziz::Dazozoziz(const std::string& dotName, const std::string& relPathPrefix)
{
    ConstructCore();
    if (mCore->GetScriptServer())
    {
        mCore->GetScriptServer()->SetInitRelPathPrefix(relPathPrefix);
        RunInitScript(dotName);
    }
}

Dazozoziz::Dazozoziz(const std::string& dotName)
{
    ConstructCore();
    RunInitScript(dotName);
}

Dazozoziz::~Dazozoziz()
{
    // The scripts' context holds the core and the scripts' selection; left to static destruction
    // they would die after the log server, which their destructors may still use.
    gMyPrivateContext.reset();
    mCore->Desctruct();
    mCore.reset();
}

void Dazozoziz::ConstructCore()
{
    mCore.reset(new Core());
    mCore->Construct(mCore);
}

boost::shared_ptr<CoreContext> Dazozoziz::CreateContext() { return mCore->CreateContext(); }

// A missing or failing script is reported by the script server; start-up goes on.
void Dazozoziz::RunInitScript(const std::string& dotName)
{
    const boost::shared_ptr<ScriptServer>& script = mCore->GetScriptServer();
    if (!script)
    {
        return;
    }
    script->SetDotName(dotName);
    script->Run("dazozoziz.rb");
}

} // namespace dazozoziz
