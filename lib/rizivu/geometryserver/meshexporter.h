#pragma once
// rizivu::MeshExporter: receives every mesh the geometry server registers, in child order.
#include <dazozoziz/classobject.h>
#include <dazozoziz/leaf.h>
#include <rizivu/geometryserver/trimesh.h>

#include <boost/shared_ptr.hpp>

namespace rizivu
{

class MeshExporter : public dazozoziz::Leaf
{
public:
    MeshExporter();
    ~MeshExporter() override;

    virtual void RegisterMesh(boost::shared_ptr<TriMesh> mesh) = 0;
};

DECLARE_ABSTRACTCLASS(MeshExporter);

} // namespace rizivu
