/*
 * Holds a single process-wide map from nodes to the file position they were read from.
 */
#include <rizivu/sceneserver/scenedict.h>

namespace rizivu
{

SceneDict& SceneDict::GetInstance()
{
    // Created on the first call and shared by every caller after that.
    static SceneDict instance;
    return instance;
}

void SceneDict::Insert(boost::weak_ptr<dazozoziz::Leaf> node, const FileRef& ref)
{
    if (node.expired())
    {
        return;
    }
    TDictionary::iterator entry = mDictionary.find(node);
    if (entry == mDictionary.end())
    {
        mDictionary.insert(TDictionary::value_type(node, ref));
        return;
    }
    // The key stays; only the file and line are replaced.
    entry->second = ref;
}

const SceneDict::FileRef* SceneDict::Lookup(boost::weak_ptr<dazozoziz::Leaf> node) const
{
    if (node.expired())
    {
        return nullptr;
    }
    TDictionary::const_iterator entry = mDictionary.find(node);
    // The pointer stays valid until Clear removes the entry.
    return entry == mDictionary.end() ? nullptr : &entry->second;
}

void SceneDict::Clear()
{
    mDictionary.clear();
}

} // namespace rizivu
