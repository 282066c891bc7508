/*
 * GetMesh answers a request in three passes: the cache under the plain name, then the cache under
 * each importer's mangled name, and only then the importers themselves in child order, keeping the
 * first import that has vertices. RegisterMesh puts a mesh in the cache under the name the mesh
 * carries and passes it on to every MeshExporter child. Importers and exporters are children
 * created by class path, either through the script functions at the bottom or, for the standard
 * importer, by OnLink.
 */
#include <rizivu/geometryserver/geometryserver.h>

#include <dazozoziz/core.h>
#include <dazozoziz/logserver.h>
#include <dazozoziz/stringarguments.h>
#include <rizivu/geometryserver/meshexporter.h>
#include <rizivu/geometryserver/meshimporter.h>

#include <boost/pointer_cast.hpp>

#include <ostream>
#include <vector>

namespace rizivu
{

namespace
{

const std::string gStdMeshImporterPath = "rizivu/StdMeshImporter";

} // namespace

GeometryServer::GeometryServer() = default;

GeometryServer::~GeometryServer() = default;

void GeometryServer::OnLink()
{
    dazozoziz::Node::OnLink();
    // Any child at all present at link time, importer or exporter, keeps the standard importer
    // out.
    if (GetNumberOfChildren() == 0)
    {
        InitMeshImporter(gStdMeshImporterPath);
    }
}

boost::shared_ptr<TriMesh> GeometryServer::FindCached(const std::string& name) const
{
    TMeshMap::const_iterator found = mMeshMap.find(name);
    return found != mMeshMap.end() ? found->second : boost::shared_ptr<TriMesh>();
}

boost::shared_ptr<TriMesh> GeometryServer::GetMesh(const std::string& name,
                                                   const dazozoziz::ParameterList& parameter)
{
    boost::shared_ptr<TriMesh> mesh = FindCached(name);
    if (mesh)
    {
        return mesh;
    }

    TLeafList importers;
    ListChildrenSupportingClass<MeshImporter>(importers, false, false);
    if (importers.empty())
    {
        GetLog()->Error() << "(GeometryServer) Warning: no MeshImporter registered" << std::endl;
        return boost::shared_ptr<TriMesh>();
    }

    // Every cached name is tried before any import, so an earlier import by any importer wins over
    // a new one. A mesh is cached under the name it carries, which an importer may have set to
    // something other than the requested name, so the importer's MangleName of the name and
    // parameters is tried too.
    for (const boost::shared_ptr<dazozoziz::Leaf>& leaf : importers)
    {
        MeshImporter& importer = static_cast<MeshImporter&>(*leaf);
        mesh = FindCached(importer.MangleName(name, parameter));
        if (mesh)
        {
            return mesh;
        }
    }

    for (const boost::shared_ptr<dazozoziz::Leaf>& leaf : importers)
    {
        MeshImporter& importer = static_cast<MeshImporter&>(*leaf);
        mesh = importer.ImportMesh(name, parameter);
        if (!mesh)
        {
            continue;
        }
        // A nameless import takes the requested name, since RegisterMesh refuses empty names.
        if (mesh->GetName().empty())
        {
            mesh->SetName(name);
        }
        GetLog()->Normal() << "(GeometryServer) imported mesh '" << mesh->GetName() << " with '"
                           << importer.GetName() << "'" << std::endl;
        // A mesh without vertices is logged as imported but is neither cached nor returned. The
        // next importer gets its turn, and if none does better the request fails below.
        if (mesh->GetVertexCount() != 0)
        {
            RegisterMesh(mesh);
            return mesh;
        }
    }

    GetLog()->Error() << "(GeometryServer) ERROR: cannot import mesh '" << name << "'" << std::endl;
    return boost::shared_ptr<TriMesh>();
}

void GeometryServer::RegisterMesh(boost::shared_ptr<TriMesh> mesh)
{
    if (!mesh)
    {
        GetLog()->Debug() << "(GeometryServer) RegisterMesh called with NULL mesh" << std::endl;
        return;
    }
    const std::string& name = mesh->GetName();
    if (name.empty())
    {
        GetLog()->Error() << "(GeometryServer) Cannot register a mesh without a name" << std::endl;
        return;
    }
    // Replacing only swaps the map entry; holders of the old mesh keep it through their shared
    // pointers.
    if (mMeshMap.find(name) != mMeshMap.end())
    {
        GetLog()->Debug() << "(GeometryServer) replacing mesh " << name << std::endl;
    }
    mMeshMap[name] = mesh;
    GetLog()->Normal() << "(GeometryServer) mesh " << name << " registered" << std::endl;

    TLeafList exporters;
    ListChildrenSupportingClass<MeshExporter>(exporters, false, false);
    // Exporters are told on every registration, replacements included.
    for (const boost::shared_ptr<dazozoziz::Leaf>& leaf : exporters)
    {
        GetLog()->Normal() << "(GeometryServer) additionally registered mesh " << name
                           << " via MeshExporter '" << leaf->GetName() << "'" << std::endl;
        static_cast<MeshExporter&>(*leaf).RegisterMesh(mesh);
    }
}

bool GeometryServer::InitMeshImporter(const std::string& importerName)
{
    boost::shared_ptr<MeshImporter> importer =
        boost::dynamic_pointer_cast<MeshImporter>(GetCore()->New(importerName));
    if (!importer)
    {
        GetLog()->Error() << "(GeometryServer) ERROR: unable to create '" << importerName << "'"
                          << std::endl;
        return false;
    }
    importer->SetName(importerName);
    AddChildReference(importer);
    GetLog()->Normal() << "(GeometryServer) MeshImporter '" << importerName << "' registered"
                       << std::endl;
    return true;
}

bool GeometryServer::InitMeshExporter(const std::string& name)
{
    boost::shared_ptr<MeshExporter> exporter =
        boost::dynamic_pointer_cast<MeshExporter>(GetCore()->New(name));
    if (!exporter)
    {
        GetLog()->Error() << "(GeometryServer) ERROR: unable to create MeshExporter '" << name
                          << "'" << std::endl;
        return false;
    }
    exporter->SetName(name);
    AddChildReference(exporter);
    GetLog()->Normal() << "(GeometryServer) MeshExporter '" << name << "' registered" << std::endl;
    return true;
}

namespace
{

// Both script functions take exactly one class path.
bool ReadClassPath(const dazozoziz::ParameterList& in, std::string& classPath)
{
    std::vector<std::string> values;
    // Zero arguments, several arguments or arguments that cannot be read as strings all fail.
    if (!dazozoziz::ReadStringArguments(in, values) || values.size() != 1)
    {
        return false;
    }
    classPath = values.front();
    return true;
}

dazozoziz::GCValue initMeshImporter(GeometryServer* server, const dazozoziz::ParameterList& in)
{
    std::string classPath;
    // Because of the &&, the server is only called when the class path was read.
    return dazozoziz::GCValue(ReadClassPath(in, classPath) && server->InitMeshImporter(classPath));
}

dazozoziz::GCValue initMeshExporter(GeometryServer* server, const dazozoziz::ParameterList& in)
{
    std::string classPath;
    return dazozoziz::GCValue(ReadClassPath(in, classPath) && server->InitMeshExporter(classPath));
}

} // namespace

void Class_GeometryServer::DefineClass()
{
    DefineBaseClass("dazozoziz/Node");
    DefineFunction<&initMeshImporter>("initMeshImporter");
    DefineFunction<&initMeshExporter>("initMeshExporter");
}

} // namespace rizivu
