#pragma once
// rizivu::SceneImporter: the interface of scene-file readers. Importers are children of the scene
// server, which offers each file to them in child order; before every import it hands them the
// dictionary in which they record where each created node came from.
#include <dazozoziz/classobject.h>
#include <dazozoziz/leaf.h>
#include <dazozoziz/parameterlist.h>

#include <boost/shared_ptr.hpp>

#include <string>

namespace rizivu
{

class BaseNode;
class SceneDict;

class SceneImporter : public dazozoziz::Leaf
{
public:
    SceneImporter();
    ~SceneImporter() override;

    // Reads the file and builds its nodes below root; true on success.
    virtual bool ImportScene(const std::string& fileName, boost::shared_ptr<BaseNode> root,
                             boost::shared_ptr<dazozoziz::ParameterList> parameter) = 0;
    // The same from scene text in memory.
    virtual bool ParseScene(const std::string& scene, boost::shared_ptr<BaseNode> root,
                            boost::shared_ptr<dazozoziz::ParameterList> parameter) = 0;

    // Not owned.
    void SetSceneDict(SceneDict* dict) { mSceneDict = dict; }

protected:
    SceneDict* mSceneDict;
};

DECLARE_ABSTRACTCLASS(SceneImporter);

} // namespace rizivu
