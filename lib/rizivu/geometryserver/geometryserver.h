#pragma once
// rizivu::GeometryServer: a registry of named triangle meshes. A request is answered from the
// cache, or the importer children build the mesh (asked in child order); each new mesh is cached
// under its own name and offered to the exporter children. The server, its importers and its
// clients share the meshes.
//
// Children: MeshImporter and MeshExporter leaves. Linked without children, the server installs
// the built-in StdMeshImporter under the node name "rizivu/StdMeshImporter".
#include <dazozoziz/classobject.h>
#include <dazozoziz/node.h>
#include <dazozoziz/parameterlist.h>
#include <rizivu/geometryserver/trimesh.h>

#include <boost/shared_ptr.hpp>

#include <map>
#include <string>

namespace rizivu
{

class GeometryServer : public dazozoziz::Node
{
public:
    typedef std::map<std::string, boost::shared_ptr<TriMesh>> TMeshMap;

    GeometryServer();
    ~GeometryServer() override;

    void OnLink() override;

    // The cached or newly imported mesh; empty when no importer builds one with vertices.
    boost::shared_ptr<TriMesh> GetMesh(const std::string& name,
                                       const dazozoziz::ParameterList& parameter);
    // Caches the mesh under its own name, replacing an earlier one, and hands it to every
    // exporter.
    void RegisterMesh(boost::shared_ptr<TriMesh> mesh);

    // Creates the object of that class path and adds it as a child named by the class path.
    bool InitMeshImporter(const std::string& importerName);
    bool InitMeshExporter(const std::string& name);

private:
    // The cached mesh of that name, or empty.
    boost::shared_ptr<TriMesh> FindCached(const std::string& name) const;

    TMeshMap mMeshMap;
};

DECLARE_CLASS(GeometryServer);

} // namespace rizivu
