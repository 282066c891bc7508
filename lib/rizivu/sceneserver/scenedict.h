#pragma once
// rizivu::SceneDict: the process-wide record of the file and line each imported node was read
// from. Entries key on the node's ownership record: they neither keep a node alive nor vanish
// when it dies; a dead node's entry stays until Clear but is never found again.
#include <dazozoziz/leaf.h>

#include <boost/weak_ptr.hpp>

#include <map>
#include <string>

namespace rizivu
{

class SceneDict
{
public:
    struct FileRef
    {
        FileRef(const std::string& fileName, unsigned int fileLine)
            : fname(fileName), line(fileLine)
        {
        }

        std::string fname;
        unsigned int line;
    };

    typedef std::map<boost::weak_ptr<dazozoziz::Leaf>, FileRef> TDictionary;

    static SceneDict& GetInstance();

    // Nothing for a node that no longer exists; replaces an earlier entry of the same node.
    void Insert(boost::weak_ptr<dazozoziz::Leaf> node, const FileRef& ref);
    // Null when the node no longer exists or was never recorded.
    const FileRef* Lookup(boost::weak_ptr<dazozoziz::Leaf> node) const;
    void Clear();

private:
    SceneDict() = default;

    TDictionary mDictionary;
};

} // namespace rizivu
