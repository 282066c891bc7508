/*
 * Reads RSG scene text with the s-expression library: ParseScene reads a header expression through
 * a continuation, pushes a parameter environment, reads the graph expression, walks it with
 * ReadGraph or ReadDeltaGraph, runs the queued method calls and pops the environment. Walking the
 * graph either creates nodes through the core by class name or steps through existing children by
 * position, and turns every other atom into a MethodInvocation whose arguments are already
 * evaluated to strings. ReadValue, ReplaceVariable, EvalParameter and the template and define
 * handlers all work on the innermost environment, so a nested import sees only its own variables.
 * ImportScene restores the outer file name when it returns.
 */
#include <rubysceneimporter/rubysceneimporter.h>

#include <dazozoziz/class.h>
#include <dazozoziz/core.h>
#include <dazozoziz/fileserver.h>
#include <dazozoziz/gcvalue.h>
#include <dazozoziz/logserver.h>
#include <dazozoziz/scriptserver.h>
#include <rizivu/sceneserver/scenedict.h>
#include <zoro/wholefile.h>

#include <boost/pointer_cast.hpp>

#include <cctype>
#include <climits>
#include <memory>

using rizivu::BaseNode;

namespace
{

struct ContinuationDeleter
{
    void operator()(pcont_t* cc) const { destroy_continuation(cc); }
};

struct ExpressionDeleter
{
    void operator()(sexp_t* expression) const { destroy_sexp(expression); }
};

// With these owners, every early return in ParseScene frees the continuation and the parsed
// expressions through the library's own destroy functions.
typedef std::unique_ptr<pcont_t, ContinuationDeleter> TContinuation;
typedef std::unique_ptr<sexp_t, ExpressionDeleter> TExpression;

// Accepts null, so callers may pass a next pointer without checking it first.
bool IsAtom(const sexp_t* sexp)
{
    return sexp != nullptr && sexp->ty == SEXP_VALUE;
}

// Needs at least one character after the dollar sign, so a lone "$" is not a variable name here.
bool IsVariable(const std::string& text)
{
    return text.size() > 1 && text[0] == '$';
}

// The decimal value of the leading digits after an optional sign; text without digits reads as
// 0 and values beyond int saturate.
int ReadVersion(const char* text)
{
    while (std::isspace(static_cast<unsigned char>(*text)))
    {
        ++text;
    }
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+')
    {
        ++text;
    }
    long long value = 0;
    for (; std::isdigit(static_cast<unsigned char>(*text)); ++text)
    {
        // Once the value has passed INT_MAX, further digits are skipped, so the long long stays
        // below INT_MAX * 10 + 10 and cannot overflow. Examples: "+12x" gives 12, "-3" gives -3,
        // and "99999999999" gives INT_MAX.
        if (value <= INT_MAX)
        {
            value = value * 10 + (*text - '0');
        }
    }
    if (value > INT_MAX)
    {
        value = INT_MAX;
    }
    // Negation of a value of at most INT_MAX always fits in an int; ReadHeader then rejects any
    // negative result.
    return static_cast<int>(negative ? -value : value);
}

// The buffer form takes an int length; text beyond it is not read.
int ClampedSize(const std::string& text)
{
    return text.size() > static_cast<std::size_t>(INT_MAX) ? INT_MAX
                                                           : static_cast<int>(text.size());
}

} // namespace

// Starts with an empty list, so parameter is never null and defines can append to it.
RubySceneImporter::ParamEnv::ParamEnv() : parameter(new dazozoziz::ParameterList()) {}

RubySceneImporter::ParamEnv::ParamEnv(const boost::shared_ptr<dazozoziz::ParameterList>& parameter)
    : parameter(parameter ? new dazozoziz::ParameterList(*parameter)
                          : new dazozoziz::ParameterList())
{
}

RubySceneImporter::RubySceneImporter()
    : mAutoUnlink(false), mDeltaScene(false), mUpdateSceneDict(false), mVersionMajor(0),
      mVersionMinor(0)
{
    InitTranslationTable();
}

RubySceneImporter::~RubySceneImporter() = default;

void RubySceneImporter::InitTranslationTable()
{
    mTranslationTable = {
        {"nd", "node"},
        {"sel", "select"},
        {"pwd", "pwd"},
        {"templ", "template"},
        {"def", "define"},
        {"att", "attach"},
        {"RDS", "RubyDeltaScene"},
        {"RSG", "RubySceneGraph"},
        {"SLT", "setLocalTransform"},
        {"sSc", "setScale"},
        {"sMat", "setMaterial"},
        {"BN", "BaseNode"},
        {"SMN", "SingleMatNode"},
        {"TRF", "Transform"},
    };
}

// A word not in the table comes back unchanged, so files may mix short and long forms: "nd" and
// "node" both give "node".
std::string RubySceneImporter::Lookup(const std::string& word) const
{
    TTranslationTable::const_iterator entry = mTranslationTable.find(word);
    return entry == mTranslationTable.end() ? word : entry->second;
}

std::string RubySceneImporter::FilePrefix() const
{
    // The quote around the file name is left open; callers close it, mostly with "': ".
    return "(RubySceneImporter) ERROR: in file '" + mFileName;
}

void RubySceneImporter::LogFileError(const std::string& text)
{
    GetLog()->Error() << FilePrefix() << "': " << text << std::endl;
}

bool RubySceneImporter::ImportScene(const std::string& fileName, boost::shared_ptr<BaseNode> root,
                                    boost::shared_ptr<dazozoziz::ParameterList> parameter)
{
    std::string text;
    boost::shared_ptr<zoro::RFile> file;
    // Without a file server no file is opened, and that is reported as a file that cannot be
    // opened.
    if (GetFile())
    {
        file = GetFile()->OpenResource(fileName);
    }
    if (!file || !zoro::ReadWholeFile(*file, text))
    {
        GetLog()->Error() << "(RubySceneImporter) ERROR: cannot open file '" << fileName << "'"
                          << std::endl;
        return false;
    }
    // Closed before reading: nested imports open files of their own.
    file.reset();
    // A nested import runs while the outer file is still being read, so the outer name is saved
    // here and put back for the outer file's later messages.
    const std::string outerFileName = mFileName;
    mFileName = fileName;
    const bool ok = ParseScene(text.c_str(), ClampedSize(text), root, parameter);
    mFileName = outerFileName;
    return ok;
}

bool RubySceneImporter::ParseScene(const std::string& scene, boost::shared_ptr<BaseNode> root,
                                   boost::shared_ptr<dazozoziz::ParameterList> parameter)
{
    mFileName = "<from string>";
    return ParseScene(scene.c_str(), ClampedSize(scene), root, parameter);
}

bool RubySceneImporter::ParseScene(const char* scene, int size, boost::shared_ptr<BaseNode> root,
                                   boost::shared_ptr<dazozoziz::ParameterList> parameter)
{
    if (!root)
    {
        GetLog()->Error() << FilePrefix() << "': no root node to import into" << std::endl;
        return false;
    }
    // Each active file holds one environment on the stack, so the file that would be the
    // seventeenth active one is refused.
    if (GetParameterStackSize() >= kMaxImportDepth)
    {
        LogFileError("scene files nested too deeply");
        return false;
    }
    // A null pointer or a size of zero or less is read as an empty buffer instead of being handed
    // to the parser.
    const std::size_t length = size > 0 && scene != nullptr ? static_cast<std::size_t>(size) : 0;
    const char* buffer = length > 0 ? scene : "";
    TContinuation cc(init_continuation(buffer));
    if (!cc)
    {
        return false;
    }
    // The same continuation carries the read position, so the second iparse_sexp call below
    // returns the expression after the header.
    TExpression header(iparse_sexp(buffer, length, cc.get()));
    // Only version 0 1 is accepted. Failing here happens before any environment is pushed, so
    // nothing needs popping.
    if (!header || !ReadHeader(header.get()) || mVersionMajor != 0 || mVersionMinor != 1)
    {
        return false;
    }
    // The header is not needed after ReadHeader has taken its kind and version.
    header.reset();

    PushParameter(parameter);
    TExpression graph(iparse_sexp(buffer, length, cc.get()));
    if (!graph)
    {
        GetLog()->Error() << "(RubySceneImporter) ERROR: failed to parse S-Expressions. "
                          << "Last read line was " << cc->line << std::endl;
        // A graph that fails to parse empties the root of every child, including children it had
        // before this call.
        root->UnlinkChildren();
        PopParameter();
        return false;
    }
    // Freed before the graph is walked, since nested imports build continuations of their own.
    cc.reset();
    const bool ok = ReadScene(graph.get(), root);
    graph.reset();
    // Deferred calls run even when ReadScene failed part way, then the environment is popped; ok
    // reports only the graph walk.
    InvokeMethods();
    PopParameter();
    return ok;
}

bool RubySceneImporter::ReadScene(sexp_t* graph, const boost::shared_ptr<BaseNode>& root)
{
    if (graph->ty != SEXP_LIST)
    {
        return false;
    }
    if (mDeltaScene)
    {
        return ReadDeltaGraph(graph->list, root);
    }
    // Delta scenes never unlink; complete scenes unlink only after setUnlinkOnCompleteScenes with
    // true.
    if (mAutoUnlink)
    {
        root->UnlinkChildren();
    }
    return ReadGraph(graph->list, root);
}

bool RubySceneImporter::ReadHeader(sexp_t* sexp)
{
    if (sexp == nullptr || sexp->ty != SEXP_LIST || !IsAtom(sexp->list))
    {
        return false;
    }
    // The kind goes through the translation table, so "RSG" and "RDS" are accepted as well.
    const std::string kind = Lookup(sexp->list->val);
    if (kind == "RubyDeltaScene")
    {
        mDeltaScene = true;
    }
    else if (kind == "RubySceneGraph")
    {
        mDeltaScene = false;
    }
    else
    {
        return false;
    }
    // Two atoms must follow the kind; elements after the minor version are ignored.
    sexp_t* major = sexp->list->next;
    if (!IsAtom(major) || !IsAtom(major->next))
    {
        return false;
    }
    const int versionMajor = ReadVersion(major->val);
    const int versionMinor = ReadVersion(major->next->val);
    if (versionMajor < 0 || versionMinor < 0)
    {
        return false;
    }
    // Set only after both numbers are valid, so a rejected version leaves the previous values.
    mVersionMajor = versionMajor;
    mVersionMinor = versionMinor;
    return true;
}

// Kept small: its frames stack once per nesting level of the file and per nested import.
bool RubySceneImporter::ReadGraph(sexp_t* sexp, const boost::shared_ptr<BaseNode>& root)
{
    // node is the current node: "node" and "select" move it for the rest of this list, and each
    // nested list starts from it. Example: in (nd TRF (setName a) (nd TRF)), a transform is
    // created under root, setName is queued for it, and a second transform is created under the
    // first.
    boost::shared_ptr<BaseNode> node = root;
    for (; sexp != nullptr; sexp = sexp->next)
    {
        if (sexp->ty == SEXP_LIST)
        {
            if (!ReadGraph(sexp->list, node))
            {
                return false;
            }
            continue;
        }
        const std::string word = Lookup(sexp->val);
        if (word == "node" || word == "select")
        {
            node =
                word == "node" ? ReadNodeStep(sexp->next, node) : ReadSelectStep(sexp->next, node);
            if (!node)
            {
                return false;
            }
            // Skips the class or child name that the step consumed.
            sexp = sexp->next;
        }
        else if (word == "pwd")
        {
            GetLog()->Debug() << "DEBUG: pwd: " << node->GetFullPath() << std::endl;
        }
        else
        {
            // Any other atom ends the walk of this list, because it takes the rest of the list as
            // its arguments.
            return ReadGraphRest(word, sexp, node);
        }
    }
    return true;
}

bool RubySceneImporter::ReadGraphRest(const std::string& word, sexp_t* sexp,
                                      const boost::shared_ptr<BaseNode>& node)
{
    if (word == "template")
    {
        return ParseTemplate(sexp->next);
    }
    if (word == "define")
    {
        return ParseDefine(sexp->next);
    }
    if (word == "switch")
    {
        return ParseSwitch(sexp->next, node);
    }
    // Anything that is not a keyword is a method of the current node.
    return ReadMethodCall(sexp, node);
}

boost::shared_ptr<BaseNode> RubySceneImporter::ReadNodeStep(sexp_t* sexp,
                                                            const boost::shared_ptr<BaseNode>& node)
{
    if (!IsAtom(sexp))
    {
        return boost::shared_ptr<BaseNode>();
    }
    boost::shared_ptr<BaseNode> created = CreateNode(sexp);
    if (created)
    {
        // The node is attached as soon as it exists, before any of its own calls run.
        node->AddChildReference(created);
    }
    return created;
}

// A direct child only: "." and ".." name no step here.
boost::shared_ptr<BaseNode>
RubySceneImporter::ReadSelectStep(sexp_t* sexp, const boost::shared_ptr<BaseNode>& node)
{
    if (!IsAtom(sexp))
    {
        return boost::shared_ptr<BaseNode>();
    }
    // The first child with that name that is a BaseNode wins; children of other types are passed
    // over.
    for (const boost::shared_ptr<dazozoziz::Leaf>& child : *node)
    {
        boost::shared_ptr<BaseNode> selected = boost::dynamic_pointer_cast<BaseNode>(child);
        if (selected && child->GetName() == sexp->val)
        {
            return selected;
        }
    }
    GetLog()->Error() << "ERROR: Select: " << sexp->val << " not found" << std::endl;
    return boost::shared_ptr<BaseNode>();
}

bool RubySceneImporter::ReadDeltaGraph(sexp_t* sexp, const boost::shared_ptr<BaseNode>& root)
{
    // The cursor is an index: calls that run at once may change the children.
    int cursor = 0;
    for (; sexp != nullptr; sexp = sexp->next)
    {
        if (sexp->ty == SEXP_LIST)
        {
            if (sexp->list == nullptr)
            {
                continue;
            }
            boost::shared_ptr<BaseNode> node = root;
            // Each "(node ...)" list edits the next child of root by position, not by class: the
            // second such list edits the second child. A list starting with anything else applies
            // to root itself.
            if (IsAtom(sexp->list) && Lookup(sexp->list->val) == "node")
            {
                // More node lists than children fails the whole delta scene.
                if (cursor >= root->GetNumberOfChildren())
                {
                    return false;
                }
                dazozoziz::Leaf::TLeafList::const_iterator child = root->begin();
                std::advance(child, cursor++);
                // A child that is not a BaseNode gives null and fails at the check below.
                node = boost::dynamic_pointer_cast<BaseNode>(*child);
            }
            if (!node || !ReadDeltaGraph(sexp->list, node))
            {
                return false;
            }
            continue;
        }
        if (Lookup(sexp->val) == "node")
        {
            // A delta scene creates nothing, so the "node" atom and the class atoms after it are
            // skipped.
            while (IsAtom(sexp->next))
            {
                sexp = sexp->next;
            }
            continue;
        }
        // The first other atom is a method call on root taking the rest of the list, and ends the
        // walk of this list.
        return ReadMethodCall(sexp, root);
    }
    return true;
}

boost::shared_ptr<dazozoziz::Object> RubySceneImporter::CreateInstance(const std::string& className)
{
    boost::shared_ptr<dazozoziz::Core> core = GetCore();
    // The bare name is tried first, so a class found there is preferred over one of the same name
    // under either prefix.
    for (const char* prefix : {"", "rizivu/", "zeradaz/"})
    {
        const std::string classPath = prefix + className;
        if (core->ExistsClass(classPath))
        {
            return core->New(classPath);
        }
    }
    return boost::shared_ptr<dazozoziz::Object>();
}

boost::shared_ptr<BaseNode> RubySceneImporter::CreateNode(sexp_t* sexp)
{
    const std::string className = Lookup(sexp->val);
    boost::shared_ptr<dazozoziz::Object> object = CreateInstance(className);
    if (!object)
    {
        LogFileError("unknown class '" + className + "'");
        return boost::shared_ptr<BaseNode>();
    }
    boost::shared_ptr<BaseNode> node = boost::dynamic_pointer_cast<BaseNode>(object);
    // An object that was created but is not a BaseNode is dropped when node goes out of scope.
    if (!node)
    {
        GetLog()->Error() << FilePrefix() << className << "': is not derived from BaseNode'"
                          << std::endl;
        return node;
    }
    // Records the file name and the line of the class atom, only when the dictionary is enabled
    // and one is set.
    if (mUpdateSceneDict && mSceneDict != nullptr)
    {
        mSceneDict->Insert(
            node, rizivu::SceneDict::FileRef(mFileName, static_cast<unsigned int>(sexp->line)));
    }
    return node;
}

bool RubySceneImporter::ReadMethodCall(sexp_t* sexp, const boost::shared_ptr<BaseNode>& node)
{
    MethodInvocation invocation;
    invocation.node = node;
    invocation.method = Lookup(sexp->val);
    // Arguments are evaluated now, even for a deferred call, so a variable takes the value it has
    // at this point of the file. One failing argument drops the call and fails the graph.
    for (sexp_t* argument = sexp->next; argument != nullptr; argument = argument->next)
    {
        std::string value;
        if (!ReadValue(argument, value))
        {
            return false;
        }
        invocation.parameter.AddValue(value);
    }
    PushInvocation(invocation);
    return true;
}

void RubySceneImporter::PushInvocation(const MethodInvocation& invocation)
{
    // Looked up on every call: the commands of this class decide which calls run at once, and the
    // rest wait for InvokeMethods.
    boost::shared_ptr<dazozoziz::Class> transformClass =
        boost::dynamic_pointer_cast<dazozoziz::Class>(GetCore()->Get("/classes/rizivu/Transform"));
    if (!transformClass)
    {
        GetLog()->Error() << "(RubySceneImporter) ERROR: failed to get class object for Transform"
                          << std::endl;
        return;
    }
    if (transformClass->SupportsCommand(invocation.method))
    {
        Invoke(invocation);
        return;
    }
    // Queued in the innermost environment, so a nested import runs its own queue before returning
    // to the outer file.
    GetParamEnv().invocationList.push_back(invocation);
}

bool RubySceneImporter::Invoke(const MethodInvocation& invocation)
{
    // The node is held weakly, so one removed by an earlier call is skipped with an error instead
    // of kept alive.
    boost::shared_ptr<dazozoziz::Node> node = invocation.node.lock();
    if (!node)
    {
        GetLog()->Error() << "(RubySceneImporter) ERROR: Invoke called with expired node"
                          << std::endl;
        return false;
    }
    boost::shared_ptr<dazozoziz::Class> nodeClass = node->GetClass();
    if (!nodeClass)
    {
        GetLog()->Error() << "(RubySceneImporter) ERROR: cannot get class object for node "
                          << node->GetFullPath() << std::endl;
        return false;
    }
    // Checked against the node's own class, which may support more than the transform class used
    // in PushInvocation.
    if (!nodeClass->SupportsCommand(invocation.method))
    {
        LogFileError("unknown method name '" + invocation.method + "' for node '" +
                     node->GetFullPath() + "' (a " + nodeClass->GetName() + ")");
        return false;
    }
    node->Invoke(invocation.method, invocation.parameter);
    return true;
}

bool RubySceneImporter::InvokeMethods()
{
    TMethodInvocationList invocations;
    // Swapped out before the loop so the list being iterated cannot change under it. Results of
    // single calls are ignored, and this always reports true.
    invocations.swap(GetParamEnv().invocationList);
    for (const MethodInvocation& invocation : invocations)
    {
        Invoke(invocation);
    }
    return true;
}

bool RubySceneImporter::ParseSwitch(sexp_t* sexp, const boost::shared_ptr<BaseNode>& node)
{
    std::string value;
    if (sexp == nullptr || !ReadValue(sexp, value))
    {
        return false;
    }
    if (sexp->next == nullptr)
    {
        GetLog()->Debug() << FilePrefix() << "': no case sentences of switch '" << value << "'"
                          << std::endl;
        return true;
    }
    sexp_t* match = nullptr;
    std::string label;
    // Each case is a list whose first element is its label, evaluated like any value; atoms
    // between cases are skipped and the first match wins. Example: in (switch $kind (a (nd TRF))
    // (b (nd BN))) with kind set to "b", a BaseNode is created under node.
    for (sexp_t* item = sexp->next; item != nullptr && match == nullptr; item = item->next)
    {
        if (item->ty != SEXP_LIST)
        {
            continue;
        }
        if (item->list == nullptr)
        {
            // An empty list ends the search, so cases after it are never compared.
            break;
        }
        if (!ReadValue(item->list, label))
        {
            return false;
        }
        if (label == value)
        {
            match = item->list;
        }
    }
    if (match == nullptr)
    {
        GetLog()->Debug() << FilePrefix() << "': no switch case equal to '" << value << "'"
                          << std::endl;
        // No matching case fails the graph, but is logged only at debug level.
        return false;
    }
    // Only the one element after the label is used: a list is walked as a graph on node, and an
    // atom is only resolved if it is a variable.
    sexp_t* sentence = match->next;
    if (sentence == nullptr)
    {
        GetLog()->Debug() << FilePrefix() << "': no execute sentences in case '" << label << "'"
                          << std::endl;
        return false;
    }
    if (sentence->ty == SEXP_LIST)
    {
        // The case's own success does not matter to the switch.
        ReadGraph(sentence->list, node);
        return true;
    }
    std::string text = sentence->val;
    return text.empty() || text[0] != '$' || ReplaceVariable(text);
}

void RubySceneImporter::PushParameter(const boost::shared_ptr<dazozoziz::ParameterList>& parameter)
{
    // The ParamEnv constructor copies the caller's list, so defines in this file never reach it.
    mParameterStack.emplace_back(parameter);
}

void RubySceneImporter::PopParameter()
{
    if (mParameterStack.empty())
    {
        GetLog()->Debug() << "(RubySceneImporter) ERROR: PopParameter "
                          << "called on empty stack" << std::endl;
        return;
    }
    mParameterStack.pop_back();
}

RubySceneImporter::ParamEnv& RubySceneImporter::GetParamEnv()
{
    if (mParameterStack.empty())
    {
        GetLog()->Debug() << "(RubySceneImporter) ERROR: GetParamEnv "
                          << "called on empty stack" << std::endl;
        // Handed out fresh every time, so nothing written to it is seen again.
        static ParamEnv emptyEnv;
        emptyEnv = ParamEnv();
        return emptyEnv;
    }
    return mParameterStack.back();
}

bool RubySceneImporter::ReadValue(sexp_t* sexp, std::string& value)
{
    if (sexp->ty == SEXP_LIST)
    {
        // A list must be a "join" or "eval" expression; an empty list is no value.
        return sexp->list != nullptr && EvalParameter(sexp->list, value);
    }
    std::string text = sexp->val;
    // Only text starting with a dollar sign is looked up; all other atoms are their own value.
    if (!text.empty() && text[0] == '$' && !ReplaceVariable(text))
    {
        return false;
    }
    value.swap(text);
    return true;
}

bool RubySceneImporter::ParseTemplate(sexp_t* sexp)
{
    if (sexp == nullptr)
    {
        return false;
    }
    ParamEnv& env = GetParamEnv();
    // Names take consecutive indices matching the positions of the importing side's list: "templ
    // $a $b" binds a to 0 and b to 1. Reading stops at the first element that is not an atom.
    for (; IsAtom(sexp); sexp = sexp->next)
    {
        const std::string text = sexp->val;
        if (text.empty())
        {
            // Empty atoms are skipped rather than rejected.
            continue;
        }
        if (!IsVariable(text))
        {
            LogFileError("template parameter name expected");
            return false;
        }
        const std::string name = text.substr(1);
        if (env.parameterMap.count(name) != 0)
        {
            LogFileError("duplicate template parameter name '" + name + "'");
            return false;
        }
        const int index = static_cast<int>(env.parameterMap.size());
        env.parameterMap[name] = index;
    }
    return true;
}

bool RubySceneImporter::ParseDefine(sexp_t* sexp)
{
    if (!IsAtom(sexp) || !IsVariable(sexp->val))
    {
        LogFileError("parameter name expected");
        return false;
    }
    // Drops the dollar sign: "$x" defines x.
    const std::string name = std::string(sexp->val).substr(1);
    if (sexp->next == nullptr)
    {
        LogFileError("define without value");
        return false;
    }
    std::string value;
    if (!ReadValue(sexp->next, value))
    {
        return false;
    }
    ParamEnv& env = GetParamEnv();
    TParameterMap::const_iterator entry = env.parameterMap.find(name);
    if (entry != env.parameterMap.end())
    {
        // The index operator gives end() for a bound index the list does not reach, which then
        // falls through to the append below.
        dazozoziz::ParameterList::TVector::iterator slot = (*env.parameter)[entry->second];
        if (slot != env.parameter->end())
        {
            *slot = value;
            return true;
        }
    }
    // A new name, or a template argument the importing side did not supply: the value is
    // appended and the name bound to it.
    env.parameterMap[name] = env.parameter->GetSize();
    env.parameter->AddValue(value);
    return true;
}

bool RubySceneImporter::ReplaceVariable(std::string& text)
{
    const std::string name = text.substr(1);
    ParamEnv& env = GetParamEnv();
    TParameterMap::const_iterator entry = env.parameterMap.find(name);
    if (entry == env.parameterMap.end())
    {
        LogFileError("unknown parameter '" + name + "'");
        return false;
    }
    // Bound but beyond the list: with "templ $a $b" and one argument supplied, "$b" fails here.
    if (entry->second < 0 || entry->second >= env.parameter->GetSize())
    {
        LogFileError("parameter value '" + name + "' not supplied");
        return false;
    }
    // The const view selects the const_iterator index; AdvanceValue then reads that element as a
    // string, so with arguments "1" and "2", "$b" becomes "2".
    dazozoziz::ParameterList::TVector::const_iterator iter =
        static_cast<const dazozoziz::ParameterList&>(*env.parameter)[entry->second];
    std::string value;
    if (!env.parameter->AdvanceValue(iter, value))
    {
        LogFileError("failed to read parameter value '" + name + "'");
        return false;
    }
    text.swap(value);
    return true;
}

bool RubySceneImporter::EvalParameter(sexp_t* sexp, std::string& value)
{
    // Checked before the kind, so "join" also fails without a script server.
    if (!GetScript())
    {
        LogFileError("cannot get ScriptServer to eval expression");
        return false;
    }
    if (!IsAtom(sexp))
    {
        return false;
    }
    const std::string kind = Lookup(sexp->val);
    if (kind == "join")
    {
        return ReadJoin(sexp->next, value);
    }
    if (kind == "eval")
    {
        return ReadEval(sexp->next, value);
    }
    LogFileError("unknown expression type '" + kind + "' in parameter list");
    return false;
}

bool RubySceneImporter::ReadJoin(sexp_t* sexp, std::string& value)
{
    std::string joined;
    // Parts are joined with no separator: (join a $b c) with b set to "x" gives "axc".
    for (; sexp != nullptr; sexp = sexp->next)
    {
        std::string part;
        if (!ReadValue(sexp, part))
        {
            return false;
        }
        joined += part;
    }
    value.swap(joined);
    return true;
}

bool RubySceneImporter::ReadEval(sexp_t* sexp, std::string& value)
{
    std::string command;
    for (; sexp != nullptr; sexp = sexp->next)
    {
        std::string part;
        if (!ReadValue(sexp, part))
        {
            return false;
        }
        // Each part is followed by one space: (eval 1 + 2) sends "1 + 2 " to the script server.
        command += part + " ";
    }
    // Empty only when there are no parts; parts that evaluate to empty text still add their
    // spaces.
    if (command.empty())
    {
        LogFileError("empty eval expression in parameter list");
        return false;
    }
    dazozoziz::GCValue result;
    if (!GetScript()->Eval(command, result))
    {
        LogFileError("failed to eval expression " + command);
        return false;
    }
    // The text is kept as it has always been written.
    if (!result.GetString(value))
    {
        LogFileError("failed to get string result form expresion result");
        return false;
    }
    return true;
}

namespace
{

// Exactly one bool, or nothing changes.
template <void (RubySceneImporter::*Setter)(bool)>
dazozoziz::GCValue SetFlag(RubySceneImporter* self, const dazozoziz::ParameterList& in)
{
    bool value = false;
    dazozoziz::ParameterList::TVector::const_iterator iter = in.begin();
    // The size is checked first, so a call with two values, or with one that does not read as a
    // bool, changes nothing and returns false.
    if (in.GetSize() != 1 || !in.AdvanceValue(iter, value))
    {
        return false;
    }
    (self->*Setter)(value);
    return true;
}

} // namespace

void Class_RubySceneImporter::DefineClass()
{
    // Script code reaches the two flags only through these functions, each taking exactly one bool
    // through SetFlag.
    DefineBaseClass("rizivu/SceneImporter");
    DefineFunction<&SetFlag<&RubySceneImporter::SetUnlinkOnCompleteScenes>>(
        "setUnlinkOnCompleteScenes");
    DefineFunction<&SetFlag<&RubySceneImporter::EnableSceneDictionary>>("enableSceneDictionary");
}
