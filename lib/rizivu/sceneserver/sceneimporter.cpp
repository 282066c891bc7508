/*
 * Importers start with no dictionary until the scene server sets one.
 */
#include <rizivu/sceneserver/sceneimporter.h>

namespace rizivu
{

SceneImporter::SceneImporter() : mSceneDict(nullptr) {}

SceneImporter::~SceneImporter() = default;

void Class_SceneImporter::DefineClass()
{
    DefineBaseClass("dazozoziz/Leaf");
}

} // namespace rizivu
