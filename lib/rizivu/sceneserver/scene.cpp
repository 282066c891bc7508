#include <rizivu/sceneserver/scene.h>

namespace rizivu
{

Scene::Scene() : mModified(false), mModifiedNum(0) {}

Scene::~Scene() = default;

// The root of the world-transform chain does not move.
void Scene::SetWorldTransform(const zoro::Matrix& /*transform*/) {}

void Scene::SetModified(bool flag)
{
    mModified = flag;
    if (flag)
    {
        ++mModifiedNum;
    }
}

void Class_Scene::DefineClass()
{
    DefineBaseClass("rizivu/BaseNode");
}

} // namespace rizivu
