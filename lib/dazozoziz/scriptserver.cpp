/*
 * Runs script files and text in the embedded interpreter, reads and sets script variables, and
 * finds and runs init scripts, as a Leaf of the object tree. Construction starts the interpreter
 * and defines the global script functions. ConstructInternal then fills gMyPrivateContext, which
 * those functions need before they do anything. Every file run ends with UpdateCachedAllNodes, so
 * the tree sees what the script changed. Variables are named Namespace.Name; reading one looks up
 * the constant and calls a method on it under protection, and any raise is logged at debug level
 * and cleared.
 */
#include <dazozoziz/scriptserver.h>

#include <dazozoziz/core.h>
#include <dazozoziz/corecontext.h>
#include <dazozoziz/fileserver.h>
#include <dazozoziz/handleregistry.h>
#include <dazozoziz/logserver.h>
#include <dazozoziz/numbertext.h>
#include <dazozoziz/parameterlist.h>
#include <dazozoziz/rubywrapper.h>
#include <dazozoziz/scriptfunctions.h>

#include <zoro/rfile.h>
#include <zoro/stdfile.h>
#include <zoro/wholefile.h>

#include <boost/make_shared.hpp>

#include <cstdlib>
#include <iostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace dazozoziz
{

// Shared with the global script functions, which return nil while it is empty; it is process-wide,
// so the last ScriptServer to be constructed decides the context every script works on.
boost::shared_ptr<CoreContext> gMyPrivateContext;

namespace
{

// Splits Namespace.Name at the dots, empty pieces dropped; exactly two pieces, each beginning
// with an ASCII capital letter.
bool ParseVarName(const std::string& name, std::string& nameSpace, std::string& varName)
{
    // Trace of "Foo.Bar": dot 3 gives "Foo" and start 4; no dot is found after that, so dot is 7,
    // giving "Bar" and start 8, which ends the loop. "Foo." yields one piece and fails; "Foo..Bar"
    // yields two.
    std::vector<std::string> pieces;
    std::string::size_type start = 0;
    while (start <= name.size())
    {
        std::string::size_type dot = name.find('.', start);
        if (dot == std::string::npos)
        {
            dot = name.size();
        }
        if (dot > start)
        {
            pieces.push_back(name.substr(start, dot - start));
        }
        start = dot + 1;
    }
    if (pieces.size() != 2)
    {
        return false;
    }
    for (const std::string& piece : pieces)
    {
        // piece is never empty here, because empty pieces were dropped, so piece[0] exists.
        if (piece[0] < 'A' || piece[0] > 'Z')
        {
            return false;
        }
    }
    nameSpace = pieces[0];
    varName = pieces[1];
    return true;
}

// A single-quoted script literal: only the backslash and the quote are special in it, so no text
// can end the literal or interpolate code.
std::string QuoteLiteral(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text)
    {
        if (c == '\\' || c == '\'')
        {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + "'";
}

[[gnu::no_sanitize_address]] VALUE ConstGet(VALUE id)
{
    // rb_protect passes one VALUE, so the ID travels through it and is cast back here.
    return rb_const_get(rb_cObject, static_cast<ID>(id));
}

// The constant Namespace, under protection; false when looking it up raised.
bool GetNamespaceConstant(const std::string& nameSpace, VALUE& constant)
{
    ID id = 0;
    // Both steps may raise; on failure $! is left set for the caller, which GetVariable reports
    // and clears.
    if (!RbInternProtected(nameSpace, id))
    {
        return false;
    }
    int error = 0;
    constant = rb_protect(ConstGet, static_cast<VALUE>(id), &error);
    return error == 0;
}

// Calls the zero-argument method name on receiver, under protection.
bool CallMethod(VALUE receiver, const std::string& name, VALUE& result)
{
    // call lives on this frame for the whole rb_protect, whose single VALUE argument carries its
    // address.
    RbArguments call;
    call.receiver = receiver;
    call.n = 0;
    call.argv = nullptr;
    if (!RbInternProtected(name, call.id))
    {
        return false;
    }
    int error = 0;
    result = rb_protect(RbFuncallWrap, reinterpret_cast<VALUE>(&call), &error);
    return error == 0;
}

GCValue updateCachedAllNodes(ScriptServer* server, const ParameterList& /*parameter*/)
{
    // The parameters are ignored, and the result is always true.
    server->UpdateCachedAllNodes();
    return GCValue(true);
}

} // namespace

ScriptServer::ScriptServer() : Leaf("<unnamed>")
{
    // A second ScriptServer finds the interpreter running and only defines the functions again.
    RbStartInterpreter();
    if (!RbCallProtected(&DefineScriptFunctions))
    {
        std::cerr << "(ScriptServer) ERROR: cannot define the global script functions: "
                  << RbGetError() << std::endl;
        // $! is cleared, so a later protected call does not report this stale error; construction
        // goes on without the functions.
        rb_set_errinfo(Qnil);
    }
    // Default "../../" with the platform separator; SetInitRelPathPrefix replaces it before
    // RunInitScript uses it.
    mRelPathPrefix = ".." + zoro::RFile::Sep() + ".." + zoro::RFile::Sep();
}

ScriptServer::~ScriptServer() = default;

bool ScriptServer::ConstructInternal()
{
    if (!Leaf::ConstructInternal())
    {
        return false;
    }
    boost::shared_ptr<Core> core = GetCore();
    if (!core)
    {
        return false;
    }
    // Replaces any earlier context; from here on the script functions work on this core.
    gMyPrivateContext = core->CreateContext();
    return true;
}

bool ScriptServer::Run(const std::string& fileName)
{
    // When the resource cannot be opened, RunFile gets a null file and returns false without a log
    // line.
    return RunFile(GetFile()->OpenResource(fileName), "'" + fileName + "'", fileName);
}

// An open file has no name: the interpreter's own name for evaluated text stands for it.
bool ScriptServer::Run(const boost::shared_ptr<zoro::RFile>& file)
{
    return RunFile(file, "from an open file", "eval");
}

bool ScriptServer::RunFile(const boost::shared_ptr<zoro::RFile>& file,
                           const std::string& description, const std::string& scriptName)
{
    if (!file)
    {
        return false;
    }
    std::string text;
    if (!zoro::ReadWholeFile(*file, text))
    {
        GetLog()->Error() << "(ScriptServer) ERROR: cannot read script " << description
                          << ": not a regular file or its size cannot be taken\n";
        return false;
    }
    int error = 0;
    // The evaluated value is dropped; RbEvalStringWrap has already printed any error. The caches
    // are updated even after a failed script, so the changes it made before failing are still
    // seen.
    RbEvalStringWrap(text, scriptName, error);
    UpdateCachedAllNodes();
    return error == 0;
}

bool ScriptServer::Eval(const std::string& command)
{
    int error = 0;
    // Unlike RunFile, no cache update follows.
    RbEvalStringWrap(command, error);
    return error == 0;
}

bool ScriptServer::Eval(const std::string& command, GCValue& value)
{
    int error = 0;
    value = RbEvalStringWrap(command, error);
    return error == 0;
}

void ScriptServer::UpdateCachedAllNodes()
{
    GetLog()->Normal() << "(ScriptServer) updating cached script variables\n";
    boost::shared_ptr<Core> core = GetCore();
    boost::shared_ptr<Leaf> root = core ? core->GetRoot() : boost::shared_ptr<Leaf>();
    if (root)
    {
        root->UpdateCached();
    }
}

GCValue ScriptServer::GetVariable(const std::string& name)
{
    std::string nameSpace;
    std::string varName;
    if (!ParseVarName(name, nameSpace, varName))
    {
        return GCValue();
    }
    VALUE constant = Qnil;
    VALUE result = Qnil;
    // A nil constant counts as success with a nil result. Otherwise Name is called on it: for
    // "Foo.Bar" with Foo undefined, the lookup raises, and a debug line and a nil value follow. A
    // malformed name returns nil without any line.
    if (GetNamespaceConstant(nameSpace, constant) &&
        (NIL_P(constant) || CallMethod(constant, varName, result)))
    {
        return GCValue(result);
    }
    GetLog()->Debug() << "(ScriptServer) Ruby ERROR: " << RbGetError() << "\n";
    rb_set_errinfo(Qnil);
    return GCValue();
}

bool ScriptServer::GetVariable(const std::string& name, int& value)
{
    const GCValue variable = GetVariable(name);
    // ReportUnreadable always returns false, so any failed conversion gives false; an unset
    // variable (nil) fails silently.
    return variable.GetInt(value) || ReportUnreadable(name, variable, "an int");
}

bool ScriptServer::GetVariable(const std::string& name, float& value)
{
    const GCValue variable = GetVariable(name);
    return variable.GetFloat(value) || ReportUnreadable(name, variable, "a finite number");
}

bool ScriptServer::GetVariable(const std::string& name, bool& value)
{
    const GCValue variable = GetVariable(name);
    return variable.GetBool(value) || ReportUnreadable(name, variable, "true or false");
}

bool ScriptServer::GetVariable(const std::string& name, std::string& value)
{
    const GCValue variable = GetVariable(name);
    return variable.GetString(value) || ReportUnreadable(name, variable, "a text");
}

// The caller goes on as if the variable were not set; a value the script did set must not vanish
// without a word.
bool ScriptServer::ReportUnreadable(const std::string& name, const GCValue& variable,
                                    const std::string& kind)
{
    if (!variable.IsNil())
    {
        GetLog()->Error() << "(ScriptServer) ERROR: script variable '" << name << "' is "
                          << RbInspect(variable.Get()) << ", which cannot be read as " << kind
                          << "\n";
    }
    return false;
}

bool ScriptServer::ExistsVariable(const std::string& name)
{
    // A variable whose value is nil counts as absent; one that cannot be converted still counts as
    // existing.
    return !GetVariable(name).IsNil();
}

void ScriptServer::CreateVariable(const std::string& name, const std::string& value)
{
    // createVariable is not among the global functions DefineScriptFunctions defines, so a script
    // run earlier must provide it; otherwise Eval prints the error. The quoting keeps name and
    // value from ending the literals.
    Eval("createVariable(" + QuoteLiteral(name) + ", " + QuoteLiteral(value) + ")");
}

void ScriptServer::CreateVariable(const std::string& name, float value)
{
    Eval("createVariable(" + QuoteLiteral(name) + ", " + FormatDouble(value) + ")");
}

void ScriptServer::CreateVariable(const std::string& name, int value)
{
    // Example: -3 gives createVariable('A.B', -3).
    Eval("createVariable(" + QuoteLiteral(name) + ", " + std::to_string(value) + ")");
}

void ScriptServer::SetInitRelPathPrefix(const std::string& relPathPrefix)
{
    mRelPathPrefix = relPathPrefix;
}

void ScriptServer::SetDotName(const std::string& dotName)
{
    mDotName = dotName;
}

boost::shared_ptr<CoreContext> ScriptServer::GetContext() const
{
    // The process-wide context, not one held by this instance.
    return gMyPrivateContext;
}

GCValue ScriptServer::GetDazozozizObject(const boost::shared_ptr<Leaf>& object)
{
    if (!object)
    {
        return GCValue();
    }
    // Each call builds a new script object around the handle number; thisCall later finds the
    // object by this number. If the evaluation fails, the error is printed and the value is nil.
    const HandleRegistry::THandle handle = HandleRegistry::Instance().GetHandle(object);
    return GCValue(RbEvalStringWrap("DazozozizObject.new(" + std::to_string(handle) + ")"));
}

bool ScriptServer::GetDotDirName(std::string& dotDir)
{
    if (mDotName.empty())
    {
        GetLog()->Warning() << "(ScriptServer) WARNING: Dot directory name unset.\n";
        return false;
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr)
    {
        GetLog()->Warning() << "(ScriptServer) WARNING: $HOME is unset.\n";
        return false;
    }
    // With HOME=/home/u and a dot name of .cfg, the result is /home/u/.cfg.
    dotDir = std::string(home) + zoro::RFile::Sep() + mDotName;
    return true;
}

bool ScriptServer::CreateDotDir(const std::string& dotDir)
{
    // With a null buffer, getcwd allocates the string, which std::free releases.
    char* cwd = getcwd(nullptr, 0);
    if (cwd == nullptr)
    {
        GetLog()->Error() << "(ScriptServer) ERROR: Cannot get current directory\n";
        return false;
    }
    const std::string workingDir(cwd);
    std::free(cwd);

    // A directory that can be entered exists.
    if (chdir(dotDir.c_str()) == 0)
    {
        // Entering the directory changed the process's working directory, so it must be changed
        // back; if that fails, it is logged, but the directory still counts as existing.
        if (chdir(workingDir.c_str()) != 0)
        {
            GetLog()->Error() << "(ScriptServer) ERROR: Cannot return to directory '" << workingDir
                              << "'\n";
        }
        return true;
    }
    // The mode is reduced by the umask, and only the last path component is made. A non-directory
    // with that name makes mkdir fail, so the result is false.
    if (mkdir(dotDir.c_str(), 0777) == 0)
    {
        GetLog()->Normal() << "(ScriptServer) Created Directory '" << dotDir << "'\n";
        return true;
    }
    GetLog()->Error() << "(ScriptServer) ERROR: Cannot create directory '" << dotDir << "'\n";
    return false;
}

ScriptServer::ERunScriptErrorType ScriptServer::RunInitScriptInternal(const std::string& dir,
                                                                      const std::string& name,
                                                                      bool copy,
                                                                      const std::string& destDir)
{
    const std::string path = dir + zoro::RFile::Sep() + name;
    GetLog()->Normal() << "(ScriptServer) Running " << path << "... " << std::endl;

    // The file stays open after Run so CopyScript can read it again.
    boost::shared_ptr<zoro::StdFile> file = boost::make_shared<zoro::StdFile>();
    if (!file->Open(path.c_str(), "rb"))
    {
        GetLog()->Error() << "(ScriptServer) Script not found " << path << std::endl;
        return eNotFound;
    }
    if (!Run(file))
    {
        GetLog()->Error() << "(ScriptServer) Error in script " << path << std::endl;
        return eError;
    }
    GetLog()->Normal() << "(ScriptServer) Script ended OK " << path << std::endl;
    if (copy)
    {
        const std::string destination = destDir + zoro::RFile::Sep() + name;
        GetLog()->Normal() << "Copying " << path << " to " << destination << std::endl;
        // A failed copy is logged, but the result stays eOK.
        CopyScript(file, path, destination);
    }
    return eOK;
}

void ScriptServer::CopyScript(const boost::shared_ptr<zoro::RFile>& file, const std::string& from,
                              const std::string& to)
{
    std::string text;
    zoro::StdFile destination;
    // Run has read the file to its end, so it is rewound before being read again.
    file->Rewind();
    const bool copied = zoro::ReadWholeFile(*file, text) && destination.Open(to.c_str(), "wb") &&
                        destination.Write(text.data(), text.size()) == text.size();
    if (!copied)
    {
        GetLog()->Error() << "(ScriptServer) ERROR: Cannot copy " << from << " to " << to
                          << std::endl;
    }
}

bool ScriptServer::RunInitScript(const std::string& fileName, const std::string& relPath,
                                 EInitScriptType type)
{
    std::string dotDir;
    // Only user-local scripts get a dot directory, and this may create it. Otherwise dotDir stays
    // empty, and no place copies.
    const bool validDotDir = type == IS_USERLOCAL && GetDotDirName(dotDir) && CreateDotDir(dotDir);

    // A script found outside the user's directory is copied into it.
    struct Place
    {
        std::string dir;
        bool copy;
        bool reportRun;
        bool stopOnError;
    };
    // Order for a user-local script: the dot directory (an error there stops the search), then the
    // bundle path, then the relative path; an error in either of those two moves on to the next
    // place.
    std::vector<Place> places;
    if (validDotDir)
    {
        places.push_back({dotDir, false, true, true});
    }
    places.push_back({zoro::RFile::BundlePath(), validDotDir, true, false});
    places.push_back({mRelPathPrefix + relPath, validDotDir, false, false});

    ERunScriptErrorType result = eUninit;
    for (const Place& place : places)
    {
        const std::string path = place.dir + zoro::RFile::Sep() + fileName;
        result = RunInitScriptInternal(place.dir, fileName, place.copy, dotDir);
        if (result == eOK)
        {
            if (place.reportRun)
            {
                GetLog()->Debug() << "(ScriptServer) : Ran init script '" << path << "'\n";
            }
            return true;
        }
        if (result == eNotFound)
        {
            GetLog()->Debug() << "(ScriptServer) : Did not find init script '" << path << "'\n";
            continue;
        }
        GetLog()->Error() << "(ScriptServer) ERROR: Found error in init script '" << path << "'\n";
        if (place.stopOnError)
        {
            return false;
        }
    }
    // result holds the outcome at the last place tried, so this line appears whenever that place
    // had no file, even if an earlier place found an erroneous script.
    if (result == eNotFound)
    {
        GetLog()->Error() << "(ScriptServer) ERROR: Cannot locate init script '" << fileName
                          << "'\n";
    }
    return false;
}

void Class_ScriptServer::DefineClass()
{
    // Registers updateCachedAllNodes under that name as a command of this class, on top of Leaf's.
    DefineBaseClass("dazozoziz/Leaf");
    DefineFunction<&updateCachedAllNodes>("updateCachedAllNodes");
}

} // namespace dazozoziz
