#pragma once
// A framework core for the scene-graph and physics tests: the physics classes registered under
// "rizivu/" beside the scene-graph ones. Scenes are torn down by unlinking, as the running system
// does.
#include "corefixture.h"

#include <dazozoziz/leaf.h>

#include <boost/pointer_cast.hpp>
#include <boost/shared_ptr.hpp>

#include <string>

// The physics classes under "rizivu/", for every fixture that builds physical scenes.
void RegisterPhysicsClasses(dazozoziz::Core& core);

class SceneFixture : public CoreFixture
{
protected:
    SceneFixture();
    ~SceneFixture() override;

    // Creates an object of classPath and links it as the last child of parent.
    template <class T>
    boost::shared_ptr<T> Add(const boost::shared_ptr<dazozoziz::Leaf>& parent,
                             const std::string& classPath, const std::string& name = "")
    {
        return boost::dynamic_pointer_cast<T>(AddLeaf(parent, classPath, name));
    }

private:
    boost::shared_ptr<dazozoziz::Leaf> AddLeaf(const boost::shared_ptr<dazozoziz::Leaf>& parent,
                                               const std::string& classPath,
                                               const std::string& name);
};
