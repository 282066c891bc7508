/*
 * Registers the abstract importer class on the leaf base and gives the default mangled name.
 */
#include <rizivu/geometryserver/meshimporter.h>

namespace rizivu
{

MeshImporter::MeshImporter() = default;

MeshImporter::~MeshImporter() = default;

std::string MeshImporter::MangleName(const std::string& name,
                                     const dazozoziz::ParameterList& /*parameter*/)
{
    // Parameters never change the key here, so one name always maps to one cached mesh.
    return name;
}

void Class_MeshImporter::DefineClass()
{
    DefineBaseClass("dazozoziz/Leaf");
}

} // namespace rizivu
