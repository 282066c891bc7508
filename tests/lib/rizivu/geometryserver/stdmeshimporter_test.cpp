// The built-in meshes: counts, key vertices and normals, index runs, winding, and the capsule's
// parameters and names.
#include "../support/simulationfixture.h"

#include <rizivu/geometryserver/indexbuffer.h>
#include <rizivu/geometryserver/meshimporter.h>
#include <rizivu/geometryserver/stdmeshimporter.h>
#include <rizivu/geometryserver/trimesh.h>

#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>

#include <cmath>
#include <string>
#include <vector>

namespace
{

// Plain float triple used to compare positions, normals and texture coordinates component by
// component, and to hold the edge vectors and cross product of a triangle.
struct V3
{
    float x, y, z;
};

// Both class objects are registered under "rizivu/" before the importer is created, because New
// builds the importer from its class path through the core.
class StdMeshImporterTest : public SimulationFixture
{
protected:
    StdMeshImporterTest()
    {
        mCore->RegisterClassObject(new rizivu::Class_MeshImporter(), "rizivu/");
        mCore->RegisterClassObject(new rizivu::Class_StdMeshImporter(), "rizivu/");
        mImporter = New<rizivu::StdMeshImporter>("rizivu/StdMeshImporter");
    }

    // Each value becomes the next parameter in the order given, so the first value is parameter 0;
    // an empty vector gives an empty list. The result is whatever ImportMesh returns, which the
    // tests expect to be null for unknown names.
    boost::shared_ptr<rizivu::TriMesh> Import(const std::string& name,
                                              const std::vector<boost::any>& values = {})
    {
        dazozoziz::ParameterList parameter;
        for (const boost::any& value : values)
        {
            parameter.AddValue(value);
        }
        return mImporter->ImportMesh(name, parameter);
    }

    // Builds the parameter list the same way as Import, but only asks for the mesh name the
    // importer would give those values.
    std::string Mangle(const std::string& name, const std::vector<boost::any>& values)
    {
        dazozoziz::ParameterList parameter;
        for (const boost::any& value : values)
        {
            parameter.AddValue(value);
        }
        return mImporter->MangleName(name, parameter);
    }

    boost::shared_ptr<rizivu::StdMeshImporter> mImporter;
};

// Reads one vertex from a flat x,y,z array with stride three; vertex 2 reads floats 6, 7 and 8. It
// does no bounds check, so the caller keeps vertex below the array's vertex count. Texture
// coordinates are read the same way, as triples.
V3 At(const boost::shared_array<float>& array, int vertex)
{
    return V3{array[3 * vertex], array[3 * vertex + 1], array[3 * vertex + 2]};
}

// A tolerance of 0 demands exact float equality for each component.
void ExpectNear(const V3& actual, const V3& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The single face group with material "default".
std::vector<unsigned int> Indices(const rizivu::TriMesh& mesh)
{
    // EXPECT is used instead of ASSERT because gtest's ASSERT macros can only be used in functions
    // returning void; a failure here is reported and the copy still goes ahead.
    EXPECT_EQ(mesh.GetFaces().size(), 1u);
    const rizivu::TriMesh::Face& face = mesh.GetFaces().front();
    EXPECT_EQ(face.material, "default");
    const unsigned int* index = face.indeces->GetIndex().get();
    // The raw index buffer is copied into a vector so tests can compare runs of it with Slice and
    // operator==.
    return std::vector<unsigned int>(index, index + face.indeces->GetNumIndex());
}

std::vector<unsigned int> Slice(const std::vector<unsigned int>& indices, size_t from, size_t count)
{
    // Returns count indices starting at from; from + count must not exceed the size, e.g.
    // Slice(indices, 45, 3) yields elements 45, 46 and 47.
    return std::vector<unsigned int>(indices.begin() + from, indices.begin() + from + count);
}

// Every triangle of a closed convex mesh around the origin faces away from it when it is wound
// counter-clockwise seen from outside; every index names a vertex.
void ExpectOutwardWinding(const rizivu::TriMesh& mesh)
{
    const std::vector<unsigned int> indices = Indices(mesh);
    // A count that is not a multiple of three cannot be split into triangles, so the checks stop
    // here.
    ASSERT_EQ(indices.size() % 3, 0u);
    for (size_t i = 0; i < indices.size(); i += 3)
    {
        // Each index is checked against the vertex count before At reads through it.
        ASSERT_LT(indices[i], static_cast<unsigned int>(mesh.GetVertexCount()));
        ASSERT_LT(indices[i + 1], static_cast<unsigned int>(mesh.GetVertexCount()));
        ASSERT_LT(indices[i + 2], static_cast<unsigned int>(mesh.GetVertexCount()));
        const V3 a = At(mesh.GetPos(), indices[i]);
        const V3 b = At(mesh.GetPos(), indices[i + 1]);
        const V3 c = At(mesh.GetPos(), indices[i + 2]);
        const V3 u{b.x - a.x, b.y - a.y, b.z - a.z};
        const V3 v{c.x - a.x, c.y - a.y, c.z - a.z};
        // n is the cross product (b - a) × (c - a), which points to the side from which a, b, c
        // run counter-clockwise.
        const V3 n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
        // The sum of the corners is three times the centroid, and its dot product with n is
        // positive when n points away from the origin. Example: corners (1,0,0), (0,1,0), (0,0,1)
        // give u = (-1,1,0), v = (-1,0,1), n = (1,1,1), and a dot product of 3.
        EXPECT_GT(n.x * (a.x + b.x + c.x) + n.y * (a.y + b.y + c.y) + n.z * (a.z + b.z + c.z), 0.0f)
            << "triangle " << i / 3;
    }
}

TEST_F(StdMeshImporterTest, UnitSphere)
{
    boost::shared_ptr<rizivu::TriMesh> mesh = Import("StdUnitSphere");
    ASSERT_TRUE(mesh);
    // The mesh is imported without parameters and its name comes back empty.
    EXPECT_EQ(mesh->GetName(), "");
    // 114 = 2 poles + 7 rings of 16 vertices. Ring r starts at vertex 1 + 16r; polar and azimuth
    // steps are both 22.5°, and the azimuth starts at 90° (vertex 1 lies on +y).
    EXPECT_EQ(mesh->GetVertexCount(), 114);
    // On a unit sphere the normal equals the position, and the normals array is the same array as
    // the positions.
    EXPECT_EQ(mesh->GetNormals().get(), mesh->GetPos().get());
    EXPECT_FALSE(mesh->GetTexCoords());

    const boost::shared_array<float>& pos = mesh->GetPos();
    // A tolerance of 0 means the coordinates must equal these four-digit literals exactly, not
    // merely a computed sine or cosine.
    ExpectNear(At(pos, 0), {0.0f, 0.0f, 1.0f}, 0.0f);
    ExpectNear(At(pos, 1), {0.0f, 0.3827f, 0.9239f}, 0.0f);
    ExpectNear(At(pos, 1 + 16 * 1 + 2), {-0.5f, 0.5f, 0.7071f}, 0.0f); // ring 2, azimuth 135°
    ExpectNear(At(pos, 1 + 16 * 3 + 4), {-1.0f, 0.0f, 0.0f}, 0.0f);    // equator, azimuth 180°
    ExpectNear(At(pos, 113), {0.0f, 0.0f, -1.0f}, 0.0f);

    const std::vector<unsigned int> indices = Indices(*mesh);
    // 672 indices = 224 triangles: 16 in each polar cap plus 6 bands between the 7 rings, each
    // band 16 quads of two triangles.
    ASSERT_EQ(indices.size(), 672u);
    EXPECT_EQ(Slice(indices, 0, 3), (std::vector<unsigned int>{0, 1, 2}));
    // The 16th cap triangle closes the fan by returning to vertex 1.
    EXPECT_EQ(Slice(indices, 45, 3), (std::vector<unsigned int>{0, 16, 1})); // cap wraps
    // The first quad between ring 0 (vertices 1 and 2) and ring 1 (vertices 17 and 18) is split
    // along the diagonal from vertex 1 to vertex 18.
    EXPECT_EQ(Slice(indices, 48, 6), (std::vector<unsigned int>{1, 17, 18, 1, 18, 2}));
    // The last triangle joins the south pole, vertex 113, with the first and last vertex of the
    // final ring (97 to 112).
    EXPECT_EQ(Slice(indices, 669, 3), (std::vector<unsigned int>{113, 97, 112}));
    ExpectOutwardWinding(*mesh);
}

TEST_F(StdMeshImporterTest, UnitBox)
{
    boost::shared_ptr<rizivu::TriMesh> mesh = Import("StdUnitBox");
    ASSERT_TRUE(mesh);
    // 24 = 6 sides × 4 vertices: each corner appears once per side so it can carry that side's
    // normal and texture coordinate.
    EXPECT_EQ(mesh->GetVertexCount(), 24);
    ExpectNear(At(mesh->GetPos(), 0), {-0.5f, -0.5f, 0.5f}, 0.0f);
    ExpectNear(At(mesh->GetTexCoords(), 0), {0.0f, 1.0f, 0.0f}, 0.0f);
    ExpectNear(At(mesh->GetNormals(), 0), {0.0f, 0.0f, 1.0f}, 0.0f);
    ExpectNear(At(mesh->GetPos(), 23), {-0.5f, 0.5f, -0.5f}, 0.0f);
    ExpectNear(At(mesh->GetTexCoords(), 23), {0.0f, 1.0f, 0.0f}, 0.0f);
    ExpectNear(At(mesh->GetNormals(), 23), {-1.0f, 0.0f, 0.0f}, 0.0f);

    // Each side's four vertices lie in its plane and carry its normal.
    const V3 normals[6] = {{0, 0, 1}, {0, 0, -1}, {0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}};
    for (int vertex = 0; vertex < 24; ++vertex)
    {
        // Sides come in the order +z, -z, +y, -y, +x, -x, four vertices each, so vertex / 4 picks
        // the side.
        const V3 n = normals[vertex / 4];
        const V3 p = At(mesh->GetPos(), vertex);
        ExpectNear(At(mesh->GetNormals(), vertex), n, 0.0f);
        // The dot product of each position with its side's normal is exactly 0.5, so every side
        // lies at half a unit from the origin.
        EXPECT_EQ(n.x * p.x + n.y * p.y + n.z * p.z, 0.5f) << "vertex " << vertex;
        EXPECT_EQ(mesh->GetTexCoords()[3 * vertex + 2], 0.0f);
    }

    const std::vector<unsigned int> indices = Indices(*mesh);
    // 36 = 6 sides × 2 triangles × 3 indices.
    ASSERT_EQ(indices.size(), 36u);
    // The -x side, vertices 20 to 23, is split into the fan 20-21-22 and 20-22-23.
    EXPECT_EQ(Slice(indices, 30, 6), (std::vector<unsigned int>{20, 21, 22, 20, 22, 23}));
    ExpectOutwardWinding(*mesh);
}

TEST_F(StdMeshImporterTest, UnitCylinder)
{
    boost::shared_ptr<rizivu::TriMesh> mesh = Import("StdUnitCylinder");
    ASSERT_TRUE(mesh);
    // 66 = two rings of 32 vertices at z = -0.5 (0 to 31) and z = 0.5 (32 to 63), plus the bottom
    // and top centres 64 and 65.
    EXPECT_EQ(mesh->GetVertexCount(), 66);
    EXPECT_FALSE(mesh->GetTexCoords());
    const boost::shared_array<float>& pos = mesh->GetPos();
    ExpectNear(At(pos, 0), {0.70711f, 0.70711f, -0.5f}, 0.0f);
    // The azimuth starts at 45° and falls by 11.25° per vertex, so vertex 4 is at 0° and vertex 8
    // at -45°.
    ExpectNear(At(pos, 4), {1.0f, 0.0f, -0.5f}, 0.0f);          // azimuth 0°
    ExpectNear(At(pos, 8), {0.70711f, -0.70711f, -0.5f}, 0.0f); // azimuth -45°
    ExpectNear(At(pos, 32), {0.70711f, 0.70711f, 0.5f}, 0.0f);
    // Vertex 31 is one step past the start on the other side, 56.25°: cos 56.25° = 0.55557, sin
    // 56.25° = 0.83147.
    ExpectNear(At(pos, 31), {0.55557f, 0.83147f, -0.5f}, 0.0f);
    ExpectNear(At(pos, 64), {0.0f, 0.0f, -0.5f}, 0.0f);
    ExpectNear(At(pos, 65), {0.0f, 0.0f, 0.5f}, 0.0f);
    // Ring vertices are used by both the cap fans and the side quads, and their normals tilt
    // outward and toward their own cap.
    ExpectNear(At(mesh->GetNormals(), 0), {0.49877f, 0.49877f, -0.70879f}, 1e-5f);
    ExpectNear(At(mesh->GetNormals(), 32), {0.49877f, 0.49877f, 0.70879f}, 1e-5f);
    ExpectNear(At(mesh->GetNormals(), 64), {0.0f, 0.0f, -1.0f}, 0.0f);
    ExpectNear(At(mesh->GetNormals(), 65), {0.0f, 0.0f, 1.0f}, 0.0f);

    const std::vector<unsigned int> indices = Indices(*mesh);
    // 384 indices = 128 triangles: 32 in each cap fan and 64 for the 32 side quads.
    ASSERT_EQ(indices.size(), 384u);
    // The caps are emitted in pairs, one bottom triangle and one top triangle per step, with the
    // top one in reversed order so it faces up.
    EXPECT_EQ(Slice(indices, 0, 6), (std::vector<unsigned int>{64, 0, 1, 65, 33, 32}));
    // The 32nd pair closes both fans by joining vertex 31 back to 0 and vertex 63 back to 32.
    EXPECT_EQ(Slice(indices, 186, 6), (std::vector<unsigned int>{31, 0, 64, 65, 32, 63}));
    // The side quads start after the 64 cap triangles, at index 192.
    EXPECT_EQ(Slice(indices, 192, 6), (std::vector<unsigned int>{0, 32, 33, 33, 1, 0}));
    // The last side quad wraps from vertices 31 and 63 back to 0 and 32.
    EXPECT_EQ(Slice(indices, 378, 6), (std::vector<unsigned int>{32, 0, 31, 31, 63, 32}));
    ExpectOutwardWinding(*mesh);
}

TEST_F(StdMeshImporterTest, CapsuleFromRadiusAndLength)
{
    // Radius 0.5 and length 2 put the cylinder part between z = -1 and z = 1, and the poles at
    // ±1.5.
    boost::shared_ptr<rizivu::TriMesh> mesh = Import("StdCCylinder", {0.5f, 2.0f});
    ASSERT_TRUE(mesh);
    EXPECT_EQ(TakeDebug(), "(StdMeshImporter::UnitCCylinder) paramSize=2\n");
    EXPECT_EQ(mesh->GetName(), "StdCCylinderR=0.5L=2");
    // 182 = 26 side vertices plus 3 bands of 26 for each hemisphere. Each group of 26 is 13 pairs
    // at 30° azimuth steps, and the 13th pair repeats the first to close the ring. The upper bands
    // start at 26 and the lower ones at 104.
    EXPECT_EQ(mesh->GetVertexCount(), 182);
    EXPECT_FALSE(mesh->GetTexCoords());

    const boost::shared_array<float>& pos = mesh->GetPos();
    const boost::shared_array<float>& normals = mesh->GetNormals();
    ExpectNear(At(pos, 0), {0.5f, 0.0f, 1.0f}, 1e-5f);
    ExpectNear(At(normals, 0), {1.0f, 0.0f, 0.0f}, 1e-5f);
    ExpectNear(At(pos, 1), {0.5f, 0.0f, -1.0f}, 1e-5f);
    ExpectNear(At(pos, 2), {0.4330127f, 0.25f, 1.0f}, 1e-5f);  // azimuth 30°
    ExpectNear(At(pos, 24), {0.5f, 0.0f, 1.0f}, 1e-5f);        // the 13th pair repeats
    // In upper band 0 the vertex 30° above the equator comes first: z = 1 + 0.5·sin 30° = 1.25,
    // radius 0.5·cos 30° = 0.433.
    ExpectNear(At(pos, 26), {0.4330127f, 0.0f, 1.25f}, 1e-5f); // upper band 0, 30° first
    ExpectNear(At(pos, 27), {0.5f, 0.0f, 1.0f}, 1e-5f);
    ExpectNear(At(pos, 78), {0.0f, 0.0f, 1.5f}, 1e-5f);   // band 2 reaches the pole
    // In the lower bands the order is reversed: the vertex on the equator comes first and the one
    // 30° below follows.
    ExpectNear(At(pos, 104), {0.5f, 0.0f, -1.0f}, 1e-5f); // lower band 0, 0° first
    ExpectNear(At(pos, 105), {0.4330127f, 0.0f, -1.25f}, 1e-5f);
    ExpectNear(At(normals, 105), {0.8660254f, 0.0f, -0.5f}, 1e-5f);
    ExpectNear(At(pos, 157), {0.0f, 0.0f, -1.5f}, 1e-5f);

    // Both extremes start at 0 and are pushed outward by the vertices, so the loop finds the
    // lowest and highest z.
    float low = 0.0f;
    float high = 0.0f;
    for (int vertex = 0; vertex < 182; ++vertex)
    {
        const V3 p = At(pos, vertex);
        const V3 n = At(normals, vertex);
        low = std::min(low, p.z);
        high = std::max(high, p.z);
        EXPECT_NEAR(std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z), 1.0f, 1e-5f) << vertex;
        // Every point lies on the capsule's surface, radius 0.5 around its axis segment.
        const float axisZ = std::max(-1.0f, std::min(1.0f, p.z));
        const float dz = p.z - axisZ;
        EXPECT_NEAR(std::sqrt(p.x * p.x + p.y * p.y + dz * dz), 0.5f, 1e-5f) << vertex;
    }
    EXPECT_NEAR(low, -1.5f, 1e-5f);
    EXPECT_NEAR(high, 1.5f, 1e-5f);

    const std::vector<unsigned int> indices = Indices(*mesh);
    // 540 indices = 180 triangles = 182 - 2: all vertices form one strip, so triangle k uses
    // vertices k, k+1 and k+2, with the first two swapped on every odd k.
    ASSERT_EQ(indices.size(), 540u);
    // Reads the raw buffer directly as well, so the first entry is checked without the copy made
    // by Indices.
    EXPECT_EQ(mesh->GetFaces().front().indeces->GetIndex().get()[0], 0u);
    EXPECT_EQ(Slice(indices, 0, 6), (std::vector<unsigned int>{0, 1, 2, 2, 1, 3}));
    // Triangles 178 and 179 are the strip's last even/odd pair and end at vertex 181.
    EXPECT_EQ(Slice(indices, 534, 6), (std::vector<unsigned int>{178, 179, 180, 180, 179, 181}));
}

TEST_F(StdMeshImporterTest, CapsuleDefaultsWithoutTwoParameters)
{
    struct Case
    {
        const char* what;
        std::vector<boost::any> parameter;
        std::string name;
        float radius;
        float halfLength;
    };
    const std::vector<Case> cases = {
        {"none", {}, "StdCCylinder", 1.0f, 0.5f},
        {"one", {0.5f}, "StdCCylinder", 1.0f, 0.5f},
        {"texts that read as numbers",
         {std::string("0.25"), std::string("4")},
         "StdCCylinderR=0.25L=4",
         0.25f,
         2.0f},
        {"a second value that is no number", {2.0f, true}, "StdCCylinderR=2", 2.0f, 0.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        boost::shared_ptr<rizivu::TriMesh> mesh = Import("StdCCylinder", c.parameter);
        ASSERT_TRUE(mesh);
        EXPECT_EQ(mesh->GetName(), c.name);
        ExpectNear(At(mesh->GetPos(), 0), {c.radius, 0.0f, c.halfLength}, 1e-5f);
        // Vertex 78 is the upper pole for every parameter set, so the vertex layout does not
        // depend on the values.
        ExpectNear(At(mesh->GetPos(), 78), {0.0f, 0.0f, c.halfLength + c.radius}, 1e-5f);
        // The debug line reports how many values were given, even when the defaults are used.
        EXPECT_EQ(TakeDebug(), "(StdMeshImporter::UnitCCylinder) paramSize=" +
                                   std::to_string(c.parameter.size()) + "\n");
    }
}

TEST_F(StdMeshImporterTest, NamesAndMangling)
{
    // Only exact, case-sensitive names of built-in meshes import; anything else gives a null mesh.
    EXPECT_FALSE(Import("StdUnitCube"));
    EXPECT_FALSE(Import("stdunitbox"));
    EXPECT_FALSE(Import(""));

    // An int value formats without a decimal point, here as "2".
    EXPECT_EQ(Mangle("StdCCylinder", {0.5f, 2}), "StdCCylinderR=0.5L=2");
    // Floats are printed with six significant digits, so 0.1234567 becomes 0.123457 and 3e7
    // becomes 3e+07; a third value is ignored.
    EXPECT_EQ(Mangle("StdCCylinder", {0.1234567f, 3.0e7f, 9}), "StdCCylinderR=0.123457L=3e+07");
    // A bool in the radius slot drops R= but keeps L=.
    EXPECT_EQ(Mangle("StdCCylinder", {true, 2.5f}), "StdCCylinderL=2.5");
    // A single value leaves the name unchanged, as it does on import.
    EXPECT_EQ(Mangle("StdCCylinder", {1.0f}), "StdCCylinder");
    // Meshes other than the capsule ignore their parameters in the name.
    EXPECT_EQ(Mangle("StdUnitBox", {0.5f, 2.0f}), "StdUnitBox");
    EXPECT_EQ(TakeErrors(), "");
}

} // namespace
