#pragma once
// rizivu::TriMesh: a triangle mesh with per-vertex arrays (three floats per vertex each) and its
// triangles grouped by material. All arrays are shared: the importer that built a mesh, the
// geometry server's cache and every client hold the same data. Nothing checks that the arrays,
// the vertex count and the indices agree; whoever builds a mesh keeps them consistent.
#include <rizivu/geometryserver/indexbuffer.h>

#include <boost/shared_array.hpp>
#include <boost/shared_ptr.hpp>

#include <list>
#include <string>

namespace rizivu
{

class TriMesh
{
public:
    struct Face
    {
        Face(const boost::shared_ptr<IndexBuffer>& indeces, const std::string& material)
            : indeces(indeces), material(material)
        {
        }

        boost::shared_ptr<IndexBuffer> indeces; // three vertex indices per triangle
        std::string material;
    };
    typedef std::list<Face> TFaces;

    TriMesh();

    void SetPos(const boost::shared_array<float>& pos, int vertexCount);
    const boost::shared_array<float>& GetPos() const { return mPos; }
    int GetVertexCount() const { return mVertexCount; }

    void SetTexCoords(const boost::shared_array<float>& texCoords) { mTexCoords = texCoords; }
    const boost::shared_array<float>& GetTexCoords() const { return mTexCoords; }
    // May be the very array of the positions (a unit sphere's normals are its positions).
    void SetNormals(const boost::shared_array<float>& normals) { mNormal = normals; }
    const boost::shared_array<float>& GetNormals() const { return mNormal; }

    void AddFace(const boost::shared_ptr<IndexBuffer>& indeces, const std::string& material);
    void AddFace(const Face& face);
    const TFaces& GetFaces() const { return mFaces; }

    const std::string& GetName() const { return mName; }
    void SetName(const std::string& name) { mName = name; }

private:
    std::string mName;
    int mVertexCount;
    boost::shared_array<float> mPos;       // x, y, z per vertex
    boost::shared_array<float> mTexCoords; // u, v, w per vertex; empty when none
    boost::shared_array<float> mNormal;    // x, y, z per vertex
    TFaces mFaces;                         // in the order added
};

} // namespace rizivu
