/*
 * Computes the unit sphere and cylinder tables at program start from angles, rounding the
 * positions to a fixed number of decimals, and spells out the unit box tables as literals. Helper
 * functions map ring and step numbers to vertex indices, so the vertex and face builders agree on
 * the layout. All the tables are namespace-scope constants filled by dynamic initialization, so
 * code run from another file's static initializers must not read them.
 */
#include <rizivu/geometryserver/stdmeshtables.h>

#include <cmath>
#include <cstddef>

namespace rizivu
{

// ImportMesh compares requested names against these strings exactly.
const std::string gSphereStr = "StdUnitSphere";
const std::string gBoxStr = "StdUnitBox";
const std::string gCCylinderStr = "StdCCylinder";
const std::string gCylinderStr = "StdUnitCylinder";

namespace
{

// π / 180.
constexpr double gDegToRad = 0.017453292519943295;

// The tables carry a fixed number of decimals; a value that rounds to zero is stored as +0.
float Rounded(double value, double scale)
{
    // Adding +0.0 turns -0 into +0. For example, -0.00001 at scale 1e4 rounds to -0, and the sum
    // makes it +0.
    return static_cast<float>(std::round(value * scale) / scale + 0.0);
}

// Sphere rings k = 1..7 at polar angle 22.5°·k, sixteen vertices each from azimuth 90°.
constexpr int gSphereRings = 7;
constexpr int gSphereSteps = 16;
// Vertex 0 is the north pole, and rings 1 to 7 take indices 1 to 112, so the south pole is 1 + 16
// · 7 = 113 and the last of the 114 vertices.
constexpr std::uint32_t gSphereSouthPole = 113;

std::uint32_t SphereRing(int k, int j)
{
    // The step wraps modulo 16, so j = 16 closes the ring: SphereRing(2, 16) = 17 = SphereRing(2,
    // 0).
    return static_cast<std::uint32_t>(1 + gSphereSteps * (k - 1) + j % gSphereSteps);
}

std::array<float, 3 * gSphereVertexCount> MakeSphereVertices()
{
    std::array<float, 3 * gSphereVertexCount> v{};
    // The north pole (0, 0, 1); its x and y stay zero from the value-initialized array.
    v[2] = 1.0f;
    for (int k = 1; k <= gSphereRings; ++k)
    {
        // Ring 4 lies at 90°, the equator, where cos θ rounds to 0.
        const double theta = 22.5 * k * gDegToRad;
        for (int j = 0; j < gSphereSteps; ++j)
        {
            // Step 0 lies at azimuth 90°, so ring 1 starts at (0, 0.3827, 0.9239).
            const double phi = (90.0 + 22.5 * j) * gDegToRad;
            float* vertex = &v[3 * SphereRing(k, j)];
            vertex[0] = Rounded(std::sin(theta) * std::cos(phi), 1e4);
            vertex[1] = Rounded(std::sin(theta) * std::sin(phi), 1e4);
            vertex[2] = Rounded(std::cos(theta), 1e4);
        }
    }
    v[3 * gSphereSouthPole + 2] = -1.0f;
    return v;
}

// 16 triangles around each pole plus 6 · 16 · 2 between the rings make 224 triangles, which fills
// all 672 indices.
std::array<std::uint32_t, gSphereIndexCount> MakeSphereFaces()
{
    std::array<std::uint32_t, gSphereIndexCount> f{};
    std::size_t n = 0;
    auto triangle = [&f, &n](std::uint32_t a, std::uint32_t b, std::uint32_t c)
    {
        f[n++] = a;
        f[n++] = b;
        f[n++] = c;
    };
    for (int j = 0; j < gSphereSteps; ++j)
    {
        // Fan around the north pole.
        triangle(0, SphereRing(1, j), SphereRing(1, j + 1));
    }
    for (int k = 1; k < gSphereRings; ++k)
    {
        for (int j = 0; j < gSphereSteps; ++j)
        {
            // Each quad between ring k and ring k + 1 is split along the diagonal from (k, j) to
            // (k + 1, j + 1).
            triangle(SphereRing(k, j), SphereRing(k + 1, j), SphereRing(k + 1, j + 1));
            triangle(SphereRing(k, j), SphereRing(k + 1, j + 1), SphereRing(k, j + 1));
        }
    }
    for (int j = 0; j < gSphereSteps; ++j)
    {
        // The south fan takes its ring vertices in the reverse order, so it still winds
        // counter-clockwise seen from outside.
        triangle(gSphereSouthPole, SphereRing(gSphereRings, j + 1), SphereRing(gSphereRings, j));
    }
    return f;
}

// Cylinder rings of 32 vertices at azimuth 45° - 11.25°·j: the bottom ring first, then the top.
constexpr std::uint32_t gCylinderSteps = 32;
// Indices 0 to 31 are the bottom ring and 32 to 63 the top one, so the cap centres come last and
// the table holds 66 vertices.
constexpr std::uint32_t gCylinderBottomCentre = 64;
constexpr std::uint32_t gCylinderTopCentre = 65;
constexpr double gCylinderNormalXY = 0.70537;
// The ring normals tilt halfway between the side and the cap, at length about 1: 0.70537² +
// 0.70879² ≈ 0.9999.
constexpr double gCylinderNormalZ = 0.70879;

double CylinderAngle(std::uint32_t j)
{
    // Angles fall with j: j = 0 gives 45°, j = 8 gives -45°.
    return (45.0 - 11.25 * j) * gDegToRad;
}

std::array<float, 3 * gCylinderVertexCount> MakeCylinderVertices()
{
    std::array<float, 3 * gCylinderVertexCount> v{};
    for (std::uint32_t j = 0; j < gCylinderSteps; ++j)
    {
        // At j = 0 both x and y round to 0.70711.
        const float x = Rounded(std::cos(CylinderAngle(j)), 1e5);
        const float y = Rounded(std::sin(CylinderAngle(j)), 1e5);
        float* bottom = &v[3 * j];
        float* top = &v[3 * (gCylinderSteps + j)];
        bottom[0] = top[0] = x;
        bottom[1] = top[1] = y;
        bottom[2] = -0.5f;
        top[2] = 0.5f;
    }
    // The centres keep x and y at zero from the value-initialized array.
    v[3 * gCylinderBottomCentre + 2] = -0.5f;
    v[3 * gCylinderTopCentre + 2] = 0.5f;
    return v;
}

std::array<float, 3 * gCylinderVertexCount> MakeCylinderNormals()
{
    std::array<float, 3 * gCylinderVertexCount> n{};
    for (std::uint32_t j = 0; j < gCylinderSteps; ++j)
    {
        // Unlike the positions, the normals are not rounded.
        const float x = static_cast<float>(gCylinderNormalXY * std::cos(CylinderAngle(j)));
        const float y = static_cast<float>(gCylinderNormalXY * std::sin(CylinderAngle(j)));
        float* bottom = &n[3 * j];
        float* top = &n[3 * (gCylinderSteps + j)];
        bottom[0] = top[0] = x;
        bottom[1] = top[1] = y;
        bottom[2] = static_cast<float>(-gCylinderNormalZ);
        top[2] = static_cast<float>(gCylinderNormalZ);
    }
    n[3 * gCylinderBottomCentre + 2] = -1.0f;
    n[3 * gCylinderTopCentre + 2] = 1.0f;
    return n;
}

// 64 cap triangles and 64 side triangles make 128 triangles, or 384 indices.
std::array<std::uint32_t, gCylinderIndexCount> MakeCylinderFaces()
{
    std::array<std::uint32_t, gCylinderIndexCount> f{};
    std::size_t n = 0;
    auto triangle = [&f, &n](std::uint32_t a, std::uint32_t b, std::uint32_t c)
    {
        f[n++] = a;
        f[n++] = b;
        f[n++] = c;
    };
    // These map a step to the bottom or top ring index, wrapping modulo 32.
    auto b = [](std::uint32_t j) { return j % gCylinderSteps; };
    auto t = [](std::uint32_t j) { return gCylinderSteps + j % gCylinderSteps; };
    const std::uint32_t last = gCylinderSteps - 1;

    // The last segment's triangles are the same as the others', only stored in another order.
    for (std::uint32_t j = 0; j < last; ++j)
    {
        // The angle falls as j grows, so (centre, j, j + 1) runs clockwise seen from above, which
        // is counter-clockwise from below.
        triangle(gCylinderBottomCentre, b(j), b(j + 1));
        triangle(gCylinderTopCentre, t(j + 1), t(j));
    }
    triangle(b(last), b(0), gCylinderBottomCentre);
    triangle(gCylinderTopCentre, t(0), t(last));

    // Each side quad between steps j and j + 1 becomes two triangles that share the diagonal from
    // b(j) to t(j + 1).
    for (std::uint32_t j = 0; j < last; ++j)
    {
        triangle(b(j), t(j), t(j + 1));
        triangle(t(j + 1), b(j + 1), b(j));
    }
    triangle(t(0), b(0), b(last));
    triangle(b(last), t(last), t(0));
    return f;
}

} // namespace

// Built once, before main runs; the builders fill every slot, because the counts in the header
// match the loops.
const std::array<float, 3 * gSphereVertexCount> gSphereVertices = MakeSphereVertices();
const std::array<std::uint32_t, gSphereIndexCount> gSphereFaces = MakeSphereFaces();

// Sides +z, -z, +y, -y, +x, -x; four vertices each.
const std::array<float, 3 * gBoxVertexCount> gBoxVertices = {
    -0.5f, -0.5f, 0.5f,  0.5f,  -0.5f, 0.5f,  0.5f,  0.5f,  0.5f,  -0.5f, 0.5f,  0.5f,
    -0.5f, -0.5f, -0.5f, -0.5f, 0.5f,  -0.5f, 0.5f,  0.5f,  -0.5f, 0.5f,  -0.5f, -0.5f,
    -0.5f, 0.5f,  -0.5f, -0.5f, 0.5f,  0.5f,  0.5f,  0.5f,  0.5f,  0.5f,  0.5f,  -0.5f,
    -0.5f, -0.5f, -0.5f, 0.5f,  -0.5f, -0.5f, 0.5f,  -0.5f, 0.5f,  -0.5f, -0.5f, 0.5f,
    0.5f,  -0.5f, -0.5f, 0.5f,  0.5f,  -0.5f, 0.5f,  0.5f,  0.5f,  0.5f,  -0.5f, 0.5f,
    -0.5f, -0.5f, -0.5f, -0.5f, -0.5f, 0.5f,  -0.5f, 0.5f,  0.5f,  -0.5f, 0.5f,  -0.5f};

const std::array<float, 3 * gBoxVertexCount> gBoxNormals = {
    0.0f,  0.0f,  1.0f,  0.0f,  0.0f,  1.0f,  0.0f,  0.0f,  1.0f,  0.0f,  0.0f,  1.0f,
    0.0f,  0.0f,  -1.0f, 0.0f,  0.0f,  -1.0f, 0.0f,  0.0f,  -1.0f, 0.0f,  0.0f,  -1.0f,
    0.0f,  1.0f,  0.0f,  0.0f,  1.0f,  0.0f,  0.0f,  1.0f,  0.0f,  0.0f,  1.0f,  0.0f,
    0.0f,  -1.0f, 0.0f,  0.0f,  -1.0f, 0.0f,  0.0f,  -1.0f, 0.0f,  0.0f,  -1.0f, 0.0f,
    1.0f,  0.0f,  0.0f,  1.0f,  0.0f,  0.0f,  1.0f,  0.0f,  0.0f,  1.0f,  0.0f,  0.0f,
    -1.0f, 0.0f,  0.0f,  -1.0f, 0.0f,  0.0f,  -1.0f, 0.0f,  0.0f,  -1.0f, 0.0f,  0.0f};

const std::array<float, 3 * gBoxVertexCount> gBoxTexCoords = {
    0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
    0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f,
    0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f,
    0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
    1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f};

// Each side's vertices v to v + 3 form the two triangles (v, v + 1, v + 2) and (v, v + 2, v + 3).
const std::array<std::uint32_t, gBoxIndexCount> gBoxFaces = {
    0,  1,  2,  0,  2,  3,  4,  5,  6,  4,  6,  7,  8,  9,  10, 8,  10, 11,
    12, 13, 14, 12, 14, 15, 16, 17, 18, 16, 18, 19, 20, 21, 22, 20, 22, 23};

const std::array<float, 3 * gCylinderVertexCount> gCylinderVertices = MakeCylinderVertices();
const std::array<float, 3 * gCylinderVertexCount> gCylinderNormals = MakeCylinderNormals();
const std::array<std::uint32_t, gCylinderIndexCount> gCylinderFaces = MakeCylinderFaces();

} // namespace rizivu
