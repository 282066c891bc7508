#pragma once
// The fixed data of the built-in meshes: their names and the vertex and index tables of the unit
// sphere, box and cylinder (three floats per vertex; three indices per triangle, wound
// counter-clockwise seen from outside). The capsule depends on its parameters and is built on
// request.
#include <array>
#include <cstdint>
#include <string>

namespace rizivu
{

extern const std::string gSphereStr;    // "StdUnitSphere"
extern const std::string gBoxStr;       // "StdUnitBox"
extern const std::string gCCylinderStr; // "StdCCylinder"
extern const std::string gCylinderStr;  // "StdUnitCylinder"

constexpr int gSphereVertexCount = 114;
constexpr int gSphereIndexCount = 672;
constexpr int gBoxVertexCount = 24;
constexpr int gBoxIndexCount = 36;
constexpr int gCylinderVertexCount = 66;
constexpr int gCylinderIndexCount = 384;

// Radius 1; the positions serve as the normals as well.
extern const std::array<float, 3 * gSphereVertexCount> gSphereVertices;
extern const std::array<std::uint32_t, gSphereIndexCount> gSphereFaces;

// Side 1; four vertices per side, so that each side has its own flat normal.
extern const std::array<float, 3 * gBoxVertexCount> gBoxVertices;
extern const std::array<float, 3 * gBoxVertexCount> gBoxNormals;
extern const std::array<float, 3 * gBoxVertexCount> gBoxTexCoords; // u, v, 0
extern const std::array<std::uint32_t, gBoxIndexCount> gBoxFaces;

// Radius 1, axis z from -0.5 to 0.5.
extern const std::array<float, 3 * gCylinderVertexCount> gCylinderVertices;
extern const std::array<float, 3 * gCylinderVertexCount> gCylinderNormals;
extern const std::array<std::uint32_t, gCylinderIndexCount> gCylinderFaces;

} // namespace rizivu
