#pragma once
// rizivu::StdMeshImporter: the built-in importer of the geometry server. It builds the unit
// sphere, box and cylinder from fixed tables and a capsule ("StdCCylinder") from a radius and a
// length; capsules built from two parameters are cached under a name that carries both.
#include <dazozoziz/classobject.h>
#include <dazozoziz/parameterlist.h>
#include <rizivu/geometryserver/meshimporter.h>
#include <rizivu/geometryserver/trimesh.h>

#include <boost/shared_ptr.hpp>

#include <string>

namespace rizivu
{

class StdMeshImporter : public MeshImporter
{
public:
    StdMeshImporter();
    ~StdMeshImporter() override;

    boost::shared_ptr<TriMesh> ImportMesh(const std::string& name,
                                          const dazozoziz::ParameterList& parameter) override;
    std::string MangleName(const std::string& name,
                           const dazozoziz::ParameterList& parameter) override;

protected:
    boost::shared_ptr<TriMesh> UnitSphereMesh();
    boost::shared_ptr<TriMesh> UnitBoxMesh();
    boost::shared_ptr<TriMesh> UnitCylinder();
    // Parameters: radius and length of the cylindrical part (m), both 1 unless two are given.
    boost::shared_ptr<TriMesh> UnitCCylinder(const dazozoziz::ParameterList& parameter);
};

DECLARE_CLASS(StdMeshImporter);

} // namespace rizivu
