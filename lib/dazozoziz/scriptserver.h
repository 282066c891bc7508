#pragma once
// dazozoziz::ScriptServer: the embedded interpreter as a tree object at "/sys/server/script". It
// runs start-up scripts and script text, and reads script variables named Namespace.Name
// ("Agent.Port"), which a script provides as a zero-argument method Name of a constant Namespace.
// Scripts drive the tree through the global script functions (scriptfunctions.h), which all work
// on one context, gMyPrivateContext: the selection one script leaves is where the next one starts.
//
// Script errors never stop the system: they are printed to standard output, the evaluation yields
// false or nil, and the tree's cached paths are still refreshed after a script file.
#include <dazozoziz/classobject.h>
#include <dazozoziz/gcvalue.h>
#include <dazozoziz/leaf.h>

#include <boost/shared_ptr.hpp>

#include <string>

namespace zoro
{
class RFile;
}

namespace dazozoziz
{

class CoreContext;

// The context of every global script function; made by the script server's ConstructInternal.
extern boost::shared_ptr<CoreContext> gMyPrivateContext;

class ScriptServer : public Leaf
{
public:
    enum EInitScriptType
    {
        IS_COMMON = 0,
        IS_USERLOCAL = 1
    };

    enum ERunScriptErrorType
    {
        eUninit = 0,
        eOK = 1,
        eNotFound = 2,
        eError = 3
    };

    // Starts the interpreter (once per process) and defines the global script functions.
    ScriptServer();
    ~ScriptServer() override;

    // Replaces gMyPrivateContext with a new context on this server's core.
    bool ConstructInternal() override;

    // The file is found through the file server: as named, else in the data directory.
    bool Run(const std::string& fileName);
    bool Run(const boost::shared_ptr<zoro::RFile>& file);
    // True when the text ran without a script error; value is nil after an error.
    bool Eval(const std::string& command);
    bool Eval(const std::string& command, GCValue& value);
    void UpdateCachedAllNodes();

    // Nil when the name is not Namespace.Name or the script does not provide the variable.
    GCValue GetVariable(const std::string& name);
    // False for a missing variable or a value of another kind; value is then unchanged. A value
    // of another kind is logged as an error.
    bool GetVariable(const std::string& name, int& value);
    bool GetVariable(const std::string& name, float& value);
    bool GetVariable(const std::string& name, bool& value);
    bool GetVariable(const std::string& name, std::string& value);
    bool ExistsVariable(const std::string& name);
    // Through the start-up script's createVariable.
    void CreateVariable(const std::string& name, const std::string& value);
    void CreateVariable(const std::string& name, float value);
    void CreateVariable(const std::string& name, int value);

    // Looks for the script in the user's dot directory (IS_USERLOCAL only), the data directory
    // and mRelPathPrefix + relPath, runs the first found and copies it into the dot directory.
    bool RunInitScript(const std::string& fileName, const std::string& relPath,
                       EInitScriptType type);
    void SetInitRelPathPrefix(const std::string& relPathPrefix);
    void SetDotName(const std::string& dotName);
    boost::shared_ptr<CoreContext> GetContext() const;

    // The script object "DazozozizObject.new(<handle number>)" for object; nil for none or when
    // the script cannot make it.
    static GCValue GetDazozozizObject(const boost::shared_ptr<Leaf>& object);

private:
    // description names the script in the error line, scriptName in the interpreter's messages
    // and backtraces.
    bool RunFile(const boost::shared_ptr<zoro::RFile>& file, const std::string& description,
                 const std::string& scriptName);
    // Always false; logs the value when the variable is set.
    bool ReportUnreadable(const std::string& name, const GCValue& variable,
                          const std::string& kind);
    bool GetDotDirName(std::string& dotDir);
    bool CreateDotDir(const std::string& dotDir);
    ERunScriptErrorType RunInitScriptInternal(const std::string& dir, const std::string& name,
                                              bool copy, const std::string& destDir);
    void CopyScript(const boost::shared_ptr<zoro::RFile>& file, const std::string& from,
                    const std::string& to);

    std::string mDotName;       // below the home directory
    std::string mRelPathPrefix; // ends with a separator
};

DECLARE_CLASS(ScriptServer);

} // namespace dazozoziz
