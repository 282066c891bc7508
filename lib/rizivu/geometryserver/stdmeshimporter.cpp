/*
 * Builds the built-in meshes on request. ImportMesh picks a builder by exact name. The sphere, box
 * and cylinder copy the fixed tables into fresh arrays. The capsule is generated: CapsuleBuilder
 * fills the position and normal arrays section by section, and MakeStripIndices joins all 182
 * vertices into one triangle strip. Each mesh that is built is new and has a single face of the
 * default material.
 */
#include <rizivu/geometryserver/stdmeshimporter.h>

#include <dazozoziz/logserver.h>
#include <rizivu/geometryserver/indexbuffer.h>
#include <rizivu/geometryserver/stdmeshtables.h>

#include <boost/shared_array.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <ostream>
#include <sstream>
#include <vector>

namespace rizivu
{

namespace
{

// The single face of every built-in mesh uses this material name.
const std::string gDefaultMaterial = "default";

// Capsule layout: sections of 13 vertex pairs at the azimuths 0°, 30°, ..., 360°, the wall
// first, then three bands of the upper and three of the lower half-sphere.
constexpr int gCapsulePairs = 13;
constexpr int gCapsuleBands = 3;
// 2 · 13 · (1 + 2 · 3) = 182 vertices: 26 for the wall and 78 for each half-sphere.
constexpr int gCapsuleVertexCount = 2 * gCapsulePairs * (1 + 2 * gCapsuleBands);
// A strip over n vertices has n - 2 triangles, so 182 vertices give 180 triangles and 540 indices.
constexpr int gCapsuleIndexCount = 3 * (gCapsuleVertexCount - 2);

// Angles advance by rotating through 30° with these constants, never by calling sin and cos.
constexpr float gCos30 = 0.8660254f;
// Twelve rotations reach 360°, so the thirteenth pair of each section lies on the first pair and
// closes the ring.
constexpr float gSin30 = 0.5f;

// A unit direction held as its cosine and sine; Rotated adds 30° by the angle-addition formulas,
// for example {1, 0} becomes {0.866, 0.5}.
struct Direction
{
    float c; // cosine
    float s; // sine

    Direction Rotated() const
    {
        return Direction{c * gCos30 - s * gSin30, s * gCos30 + c * gSin30};
    }
};

// Gives the mesh its own array, so writes through the mesh never reach the constant table.
template <std::size_t N> boost::shared_array<float> CopyTable(const std::array<float, N>& table)
{
    boost::shared_array<float> copy(new float[N]);
    std::copy(table.begin(), table.end(), copy.get());
    return copy;
}

template <std::size_t N>
boost::shared_ptr<IndexBuffer> MakeIndexBuffer(const std::array<std::uint32_t, N>& faces)
{
    boost::shared_ptr<IndexBuffer> buffer(new IndexBuffer());
    buffer->Cache(static_cast<unsigned int>(N), faces.data());
    return buffer;
}

// Collects the capsule's vertices section by section.
class CapsuleBuilder
{
public:
    // The arrays hold exactly 182 vertices and Add does not check bounds, so AddWall and the two
    // AddHalfSphere calls must run once each: 26 + 78 + 78.
    CapsuleBuilder(float radius, float length)
        : mRadius(radius), mHalfLength(length / 2.0f), mPos(new float[3 * gCapsuleVertexCount]),
          mNormal(new float[3 * gCapsuleVertexCount]), mCount(0)
    {
    }

    // The wall normals are horizontal. Each pair is the top vertex then the bottom one; with
    // radius 0.5 and length 2 the first pair is (0.5, 0, 1) and (0.5, 0, -1).
    void AddWall()
    {
        Direction azimuth{1.0f, 0.0f};
        for (int i = 0; i < gCapsulePairs; ++i)
        {
            const float x = azimuth.c;
            const float y = azimuth.s;
            Add(mRadius * x, mRadius * y, mHalfLength, x, y, 0.0f);
            Add(mRadius * x, mRadius * y, -mHalfLength, x, y, 0.0f);
            azimuth = azimuth.Rotated();
        }
    }

    // zSign +1: the upper half-sphere, bands climbing from the equator; -1: the lower one.
    void AddHalfSphere(float zSign)
    {
        // The bands start at the equator, elevation 0, and span 30° each, so the third band ends
        // at the pole at 90°.
        Direction lower{1.0f, 0.0f};
        for (int band = 0; band < gCapsuleBands; ++band)
        {
            const Direction upper = lower.Rotated();
            // The higher vertex of each pair comes first.
            const Direction& first = zSign > 0.0f ? upper : lower;
            // On the lower half z = -sin(elevation) - halfLength, so there the smaller elevation
            // is the higher vertex.
            const Direction& second = zSign > 0.0f ? lower : upper;
            Direction azimuth{1.0f, 0.0f};
            for (int i = 0; i < gCapsulePairs; ++i)
            {
                AddSpherePoint(first, azimuth, zSign);
                AddSpherePoint(second, azimuth, zSign);
                azimuth = azimuth.Rotated();
            }
            // Each band's upper edge becomes the next band's lower edge, so the rings are shared
            // in position.
            lower = upper;
        }
    }

    const boost::shared_array<float>& GetPos() const { return mPos; }
    const boost::shared_array<float>& GetNormals() const { return mNormal; }
    int GetCount() const { return mCount; }

private:
    // The point on the unit sphere, scaled by the radius and shifted by half the length towards
    // its cap. With elevation 30°, azimuth 0°, radius 1 and length 1, the normal is (0.866, 0,
    // 0.5) and the position is (0.866, 0, 1.0).
    void AddSpherePoint(const Direction& elevation, const Direction& azimuth, float zSign)
    {
        const float nx = elevation.c * azimuth.c;
        const float ny = elevation.c * azimuth.s;
        const float nz = zSign * elevation.s;
        Add(mRadius * nx, mRadius * ny, mRadius * nz + zSign * mHalfLength, nx, ny, nz);
    }

    // Writes slot mCount of both arrays, keeping positions and normals in step.
    void Add(float x, float y, float z, float nx, float ny, float nz)
    {
        float* pos = &mPos[3 * mCount];
        float* normal = &mNormal[3 * mCount];
        pos[0] = x;
        pos[1] = y;
        pos[2] = z;
        normal[0] = nx;
        normal[1] = ny;
        normal[2] = nz;
        ++mCount;
    }

    const float mRadius;     // m
    const float mHalfLength; // m
    boost::shared_array<float> mPos;
    boost::shared_array<float> mNormal;
    int mCount;
};

// The capsule's sections form one triangle strip; odd triangles are flipped to keep the winding.
boost::shared_ptr<IndexBuffer> MakeStripIndices()
{
    boost::shared_ptr<IndexBuffer> buffer(new IndexBuffer());
    // Asked to fit all 540 indices before the loop caches them one at a time.
    buffer->EnsureFit(gCapsuleIndexCount);
    // The condition i + 2 < 182 stops at i = 179, giving the 180 triangles.
    for (unsigned int i = 0; i + 2 < static_cast<unsigned int>(gCapsuleVertexCount); ++i)
    {
        // For i = 1 the triangle is (2, 1, 3) rather than (1, 2, 3), so it winds the same way as
        // triangle (0, 1, 2).
        const bool odd = (i % 2) == 1;
        buffer->Cache(odd ? i + 1 : i);
        buffer->Cache(odd ? i : i + 1);
        buffer->Cache(i + 2);
    }
    return buffer;
}

} // namespace

StdMeshImporter::StdMeshImporter() = default;

StdMeshImporter::~StdMeshImporter() = default;

// Names must match exactly. Only the capsule reads the parameters. Any other name returns an empty
// pointer, which tells the caller that the mesh is not this importer's.
boost::shared_ptr<TriMesh> StdMeshImporter::ImportMesh(const std::string& name,
                                                       const dazozoziz::ParameterList& parameter)
{
    if (name == gSphereStr)
    {
        return UnitSphereMesh();
    }
    if (name == gBoxStr)
    {
        return UnitBoxMesh();
    }
    if (name == gCCylinderStr)
    {
        return UnitCCylinder(parameter);
    }
    if (name == gCylinderStr)
    {
        return UnitCylinder();
    }
    return boost::shared_ptr<TriMesh>();
}

std::string StdMeshImporter::MangleName(const std::string& name,
                                        const dazozoziz::ParameterList& parameter)
{
    // With fewer than two parameters the capsule has the default size, so the plain name is its
    // key.
    if (name != gCCylinderStr || parameter.GetSize() < 2)
    {
        return name;
    }
    std::ostringstream mangled;
    mangled << name;
    float radius = 0.0f;
    // A value that cannot be read is left out of the key. If only the radius 0.2 is readable, the
    // result is "StdCCylinderR=0.2"; with length 1.5 as well it is "StdCCylinderR=0.2L=1.5".
    if (parameter.GetValue(parameter[0], radius))
    {
        mangled << "R=" << radius;
    }
    float length = 0.0f;
    if (parameter.GetValue(parameter[1], length))
    {
        mangled << "L=" << length;
    }
    return mangled.str();
}

boost::shared_ptr<TriMesh> StdMeshImporter::UnitSphereMesh()
{
    boost::shared_ptr<TriMesh> mesh(new TriMesh());
    // One array serves as both the positions and the normals, which holds only because the radius
    // is 1.
    const boost::shared_array<float> vertices = CopyTable(gSphereVertices);
    mesh->SetPos(vertices, gSphereVertexCount);
    mesh->SetNormals(vertices);
    mesh->AddFace(MakeIndexBuffer(gSphereFaces), gDefaultMaterial);
    return mesh;
}

boost::shared_ptr<TriMesh> StdMeshImporter::UnitBoxMesh()
{
    boost::shared_ptr<TriMesh> mesh(new TriMesh());
    // Each of the three tables gets its own copy.
    mesh->SetPos(CopyTable(gBoxVertices), gBoxVertexCount);
    mesh->SetNormals(CopyTable(gBoxNormals));
    mesh->SetTexCoords(CopyTable(gBoxTexCoords));
    mesh->AddFace(MakeIndexBuffer(gBoxFaces), gDefaultMaterial);
    return mesh;
}

boost::shared_ptr<TriMesh> StdMeshImporter::UnitCylinder()
{
    boost::shared_ptr<TriMesh> mesh(new TriMesh());
    mesh->SetPos(CopyTable(gCylinderVertices), gCylinderVertexCount);
    mesh->SetNormals(CopyTable(gCylinderNormals));
    mesh->AddFace(MakeIndexBuffer(gCylinderFaces), gDefaultMaterial);
    return mesh;
}

boost::shared_ptr<TriMesh> StdMeshImporter::UnitCCylinder(const dazozoziz::ParameterList& parameter)
{
    // Logs the parameter count, so a capsule built at the default size can be traced.
    GetLog()->Debug() << "(StdMeshImporter::UnitCCylinder) paramSize=" << parameter.GetSize()
                      << std::endl;

    float radius = 1.0f;
    float length = 1.0f;
    // This is the same two-parameter condition that MangleName uses, so the key and the size
    // agree.
    if (parameter.GetSize() > 1)
    {
        parameter.GetValue(parameter[0], radius);
        parameter.GetValue(parameter[1], length);
    }

    CapsuleBuilder builder(radius, length);
    // The order must match the strip: wall, then upper half, then lower half.
    builder.AddWall();
    builder.AddHalfSphere(1.0f);
    builder.AddHalfSphere(-1.0f);

    boost::shared_ptr<TriMesh> mesh(new TriMesh());
    mesh->SetPos(builder.GetPos(), builder.GetCount());
    mesh->SetNormals(builder.GetNormals());
    mesh->AddFace(MakeStripIndices(), gDefaultMaterial);
    // The mesh carries the same mangled name that the cache keys it by.
    mesh->SetName(MangleName(gCCylinderStr, parameter));
    return mesh;
}

// Scripts see this class as a mesh importer.
void Class_StdMeshImporter::DefineClass()
{
    DefineBaseClass("rizivu/MeshImporter");
}

} // namespace rizivu
