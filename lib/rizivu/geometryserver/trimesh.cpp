/*
 * Stores a mesh's positions together with their vertex count and appends faces in call order; a
 * copied Face shares its index buffer with the original.
 */
#include <rizivu/geometryserver/trimesh.h>

namespace rizivu
{

TriMesh::TriMesh() : mVertexCount(0) {}

void TriMesh::SetPos(const boost::shared_array<float>& pos, int vertexCount)
{
    mPos = pos;
    mVertexCount = vertexCount;
}

void TriMesh::AddFace(const boost::shared_ptr<IndexBuffer>& indeces, const std::string& material)
{
    mFaces.push_back(Face(indeces, material));
}

void TriMesh::AddFace(const Face& face)
{
    mFaces.push_back(face);
}

} // namespace rizivu
