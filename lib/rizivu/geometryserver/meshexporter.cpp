/*
 * Registers the abstract mesh exporter class, with the leaf class as its base.
 */
#include <rizivu/geometryserver/meshexporter.h>

namespace rizivu
{

MeshExporter::MeshExporter() = default;

MeshExporter::~MeshExporter() = default;

void Class_MeshExporter::DefineClass()
{
    DefineBaseClass("dazozoziz/Leaf");
}

} // namespace rizivu
