#pragma once
// rizivu::MeshImporter: builds named meshes for the geometry server, which asks its importer
// children in child order. The mangled name tells apart meshes that one name builds from
// different parameters, so that the server caches them apart.
#include <dazozoziz/classobject.h>
#include <dazozoziz/leaf.h>
#include <dazozoziz/parameterlist.h>
#include <rizivu/geometryserver/trimesh.h>

#include <boost/shared_ptr.hpp>

#include <string>

namespace rizivu
{

class MeshImporter : public dazozoziz::Leaf
{
public:
    MeshImporter();
    ~MeshImporter() override;

    // Empty when the name is not one of this importer's meshes.
    virtual boost::shared_ptr<TriMesh> ImportMesh(const std::string& name,
                                                  const dazozoziz::ParameterList& parameter) = 0;
    virtual std::string MangleName(const std::string& name,
                                   const dazozoziz::ParameterList& parameter);
};

DECLARE_ABSTRACTCLASS(MeshImporter);

} // namespace rizivu
