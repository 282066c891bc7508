#pragma once
// RubySceneImporter: the reader of RSG scene files. A file is a header, "(RubySceneGraph 0 1)" or
// "(RubyDeltaScene 0 1)", and one graph expression: complete scenes create nodes by class name
// below a root and call their script functions, delta scenes call the script functions of the
// root's existing subtree. Files may be templates ("template", "define", "$name") and compute
// argument values ("join", "eval").
//
// Map:
//   ParamEnv           one per file being read, innermost last in mParameterStack: the file's
//                      variables and the method calls deferred until its graph has been read.
//   MethodInvocation   one method call read from a file; holds its node weakly.
//   mTranslationTable  the short forms of keywords, class and method names ("nd", "TRF", ...).
//
// Calls that the transform class supports (position, name, "importScene", ...) run while the
// file is read; every other call runs after the graph, in file order, so a call may name nodes
// created further down. A nested import (an "importScene" call in a file) pushes and pops its own
// environment while the outer file is read.
//
// Trust: scene files are local configuration, like start-up scripts. "eval" runs script text and
// "importScene" opens any path. Nothing received from a network peer may ever reach ImportScene
// or ParseScene.
#include <dazozoziz/classobject.h>
#include <dazozoziz/node.h>
#include <dazozoziz/parameterlist.h>
#include <rizivu/sceneserver/basenode.h>
#include <rizivu/sceneserver/sceneimporter.h>
#include <sexp/sexp.h>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <list>
#include <map>
#include <string>

class RubySceneImporter : public rizivu::SceneImporter
{
public:
    // Files nested deeper than this are refused, so that a file importing itself ends.
    static const int kMaxImportDepth = 16;

    struct MethodInvocation
    {
        boost::weak_ptr<dazozoziz::Node> node;
        std::string method;                 // after translation of short forms
        dazozoziz::ParameterList parameter; // every argument a string
    };

    typedef std::map<std::string, int> TParameterMap;
    typedef std::list<MethodInvocation> TMethodInvocationList;

    struct ParamEnv
    {
        ParamEnv();
        // Holds a copy of parameter (an empty list for none), so that the file's defines never
        // change the caller's list.
        explicit ParamEnv(const boost::shared_ptr<dazozoziz::ParameterList>& parameter);

        TParameterMap parameterMap; // variable name without "$" -> index into parameter
        boost::shared_ptr<dazozoziz::ParameterList> parameter; // arguments, then defines
        TMethodInvocationList invocationList; // deferred until the file's graph is read
    };

    // A list: environments keep their place while nested imports push and pop theirs.
    typedef std::list<ParamEnv> TParameterStack;
    typedef std::map<std::string, std::string> TTranslationTable;

    RubySceneImporter();
    ~RubySceneImporter() override;

    bool ImportScene(const std::string& fileName, boost::shared_ptr<rizivu::BaseNode> root,
                     boost::shared_ptr<dazozoziz::ParameterList> parameter) override;
    // Names the text "<from string>" in messages, and leaves that name set.
    bool ParseScene(const std::string& scene, boost::shared_ptr<rizivu::BaseNode> root,
                    boost::shared_ptr<dazozoziz::ParameterList> parameter) override;
    // The parser proper; reads at most size bytes and stops at a NUL byte.
    virtual bool ParseScene(const char* scene, int size, boost::shared_ptr<rizivu::BaseNode> root,
                            boost::shared_ptr<dazozoziz::ParameterList> parameter);

    void SetUnlinkOnCompleteScenes(bool unlink) { mAutoUnlink = unlink; }
    void EnableSceneDictionary(bool enable) { mUpdateSceneDict = enable; }

    const std::string& GetFileName() const { return mFileName; }
    int GetParameterStackSize() const { return static_cast<int>(mParameterStack.size()); }

protected:
    bool ReadHeader(sexp_t* sexp);
    bool ReadGraph(sexp_t* sexp, const boost::shared_ptr<rizivu::BaseNode>& root);
    bool ReadDeltaGraph(sexp_t* sexp, const boost::shared_ptr<rizivu::BaseNode>& root);
    boost::shared_ptr<rizivu::BaseNode> CreateNode(sexp_t* sexp);
    boost::shared_ptr<dazozoziz::Object> CreateInstance(const std::string& className);
    bool ReadMethodCall(sexp_t* sexp, const boost::shared_ptr<rizivu::BaseNode>& node);
    void PushInvocation(const MethodInvocation& invocation);
    bool Invoke(const MethodInvocation& invocation);
    bool InvokeMethods();
    bool ParseSwitch(sexp_t* sexp, const boost::shared_ptr<rizivu::BaseNode>& node);

    void PushParameter(const boost::shared_ptr<dazozoziz::ParameterList>& parameter);
    void PopParameter();
    ParamEnv& GetParamEnv();

    void InitTranslationTable();
    std::string Lookup(const std::string& word) const;

    bool ParseTemplate(sexp_t* sexp);
    bool ParseDefine(sexp_t* sexp);
    bool ReplaceVariable(std::string& text);
    bool EvalParameter(sexp_t* sexp, std::string& value);

private:
    // The value of one element: a list is an expression, "$name" a variable, any other atom its
    // own text.
    bool ReadValue(sexp_t* sexp, std::string& value);
    // The graph expression of a file whose header passed; environment already pushed.
    bool ReadScene(sexp_t* graph, const boost::shared_ptr<rizivu::BaseNode>& root);
    // "node CLASS" and "select NAME" in a graph list: the new current node, or none on failure.
    boost::shared_ptr<rizivu::BaseNode>
    ReadNodeStep(sexp_t* sexp, const boost::shared_ptr<rizivu::BaseNode>& node);
    boost::shared_ptr<rizivu::BaseNode>
    ReadSelectStep(sexp_t* sexp, const boost::shared_ptr<rizivu::BaseNode>& node);
    // A keyword or method atom of a graph list that takes the rest of the list.
    bool ReadGraphRest(const std::string& word, sexp_t* sexp,
                       const boost::shared_ptr<rizivu::BaseNode>& node);
    bool ReadJoin(sexp_t* sexp, std::string& value);
    bool ReadEval(sexp_t* sexp, std::string& value);
    void LogFileError(const std::string& text);
    std::string FilePrefix() const;

    bool mAutoUnlink;
    bool mDeltaScene;
    bool mUpdateSceneDict;
    int mVersionMajor;
    int mVersionMinor;
    std::string mFileName;
    TParameterStack mParameterStack;
    TTranslationTable mTranslationTable;
};

DECLARE_CLASS(RubySceneImporter);
