/*
 * Checks the bounding volumes of the zoro maths library: axis-aligned boxes in two and three
 * dimensions, bounding spheres and planes. Each test builds values from known coordinates and
 * compares the results with hand-worked numbers, mostly through case tables whose rows carry their
 * expected answers.
 */
#include <cfloat>
#include <cmath>

#include <gtest/gtest.h>

#include <zoro/aabb2.h>
#include <zoro/aabb3.h>
#include <zoro/boundingsphere.h>
#include <zoro/gmath.h>
#include <zoro/matrix.h>
#include <zoro/plane.h>

namespace
{

using zoro::AABB2;
using zoro::AABB3;
using zoro::BoundingSphere;
using zoro::Plane;
using zoro::Vector2f;
using zoro::Vector3f;

TEST(BoxTest, StartsEmptyAndTheFirstPointFillsIt)
{
    AABB3 box;
    // An empty box has min at FLT_MAX and max at -FLT_MAX, so the first point encapsulated becomes
    // both min and max.
    EXPECT_EQ(box.minVec, Vector3f(FLT_MAX, FLT_MAX, FLT_MAX));
    EXPECT_EQ(box.maxVec, Vector3f(-FLT_MAX, -FLT_MAX, -FLT_MAX));
    box.Encapsulate(Vector3f(-1, 2, -3));
    EXPECT_EQ(box.minVec, Vector3f(-1, 2, -3));
    EXPECT_EQ(box.maxVec, Vector3f(-1, 2, -3));
    // Each axis widens on its own: y's minimum drops to -5, while x and z raise the maximum to 4
    // and 6.
    box.Encapsulate(4, -5, 6);
    EXPECT_EQ(box.minVec, Vector3f(-1, -5, -3));
    EXPECT_EQ(box.maxVec, Vector3f(4, 2, 6));

    AABB3 other(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    // Encapsulating a box takes the smaller min and larger max per axis. The unit box lies inside
    // box, so other ends up equal to box.
    other.Encapsulate(box);
    EXPECT_EQ(other.minVec, Vector3f(-1, -5, -3));
    EXPECT_EQ(other.maxVec, Vector3f(4, 2, 6));
    // Init restores the empty state, so the next point would again fill the box.
    other.Init();
    EXPECT_EQ(other.minVec.x(), FLT_MAX);

    AABB2 rect;
    EXPECT_EQ(rect.maxVec, Vector2f(-FLT_MAX, -FLT_MAX));
    rect.Encapsulate(3, -4);
    EXPECT_EQ(rect.minVec, Vector2f(3, -4));
    EXPECT_EQ(rect.maxVec, Vector2f(3, -4));
    rect.Encapsulate(AABB2(Vector2f(0, 0), Vector2f(5, 1)));
    EXPECT_EQ(rect.minVec, Vector2f(0, -4));
    EXPECT_EQ(rect.maxVec, Vector2f(5, 1));
}

TEST(BoxTest, RectangleContainsAndIntersectsIncludeEdges)
{
    const AABB2 r(Vector2f(0, 0), Vector2f(2, 1));
    struct PointCase
    {
        Vector2f p;
        bool inside;
    };
    // Points on the edges count as inside. Moving just 0.0001 past an edge puts a point outside.
    const PointCase points[] = {
        {Vector2f(1, 0.5f), true}, {Vector2f(0, 0), true},           {Vector2f(2, 1), true},
        {Vector2f(2, 0.5f), true}, {Vector2f(2.0001f, 0.5f), false}, {Vector2f(1, -0.0001f), false},
    };
    for (const PointCase& c : points)
        EXPECT_EQ(r.Contains(c.p), c.inside) << c.p.x() << "," << c.p.y();

    struct BoxCase
    {
        AABB2 other;
        bool meets;
    };
    // A box meeting r only at the corner (2,1) still intersects. A gap in x, from 2 to 2.5, or in
    // y, from -0.5 to 0, keeps the others apart. Each pair is checked both ways round.
    const BoxCase boxes[] = {
        {AABB2(Vector2f(1, 0.5f), Vector2f(3, 3)), true},
        {AABB2(Vector2f(2, 1), Vector2f(3, 3)), true},
        {AABB2(Vector2f(-1, -1), Vector2f(3, 3)), true},
        {AABB2(Vector2f(2.5f, 0), Vector2f(3, 1)), false},
        {AABB2(Vector2f(0, -2), Vector2f(2, -0.5f)), false},
    };
    for (const BoxCase& c : boxes)
    {
        EXPECT_EQ(r.Intersects(c.other), c.meets)
            << c.other.minVec.x() << "," << c.other.minVec.y();
        EXPECT_EQ(c.other.Intersects(r), c.meets);
    }
}

TEST(BoxTest, TransformByEnclosesTheTransformedCorners)
{
    // The expected values show the rotation acting about the origin first, with the translation
    // after it. Corner (1,1) goes to (10, sqrt 2) and corner (1,-1) to (10 + sqrt 2, 0), so x
    // spans 10 ± sqrt 2, y spans ± sqrt 2, and z stays 0 to 2.
    AABB3 box(Vector3f(-1, -1, 0), Vector3f(1, 1, 2));
    zoro::Matrix m;
    m.Translation(Vector3f(10, 0, 0));
    m.RotateZ(static_cast<float>(zoro::gPI / 4));
    box.TransformBy(m);
    const float r = std::sqrt(2.0f);
    EXPECT_NEAR(box.minVec.x(), 10 - r, 1e-5f);
    EXPECT_NEAR(box.maxVec.x(), 10 + r, 1e-5f);
    EXPECT_NEAR(box.minVec.y(), -r, 1e-5f);
    EXPECT_NEAR(box.maxVec.y(), r, 1e-5f);
    EXPECT_NEAR(box.minVec.z(), 0, 1e-6f);
    EXPECT_NEAR(box.maxVec.z(), 2, 1e-6f);
}

TEST(SphereTest, ContainsPointIsStrict)
{
    // The point at x 2.9 is 1.9 from the centre and lies inside. Points at exactly distance 2 lie
    // outside, so the test is strict. The three-argument constructor takes its last value as the
    // squared radius as given.
    const BoundingSphere s(Vector3f(1, 0, 0), 2);
    EXPECT_EQ(s.radiusSq, 4);
    EXPECT_TRUE(s.Contains(Vector3f(2.9f, 0, 0)));
    EXPECT_FALSE(s.Contains(Vector3f(3, 0, 0)));
    EXPECT_FALSE(s.Contains(Vector3f(1, -2, 0)));
    const BoundingSphere both(Vector3f(0, 0, 0), 2, 5);
    EXPECT_EQ(both.radiusSq, 5);
}

TEST(SphereTest, EncapsulateGrowsToTheSmallestEnclosingSphere)
{
    // A point already inside changes nothing. The point (0,5,0) makes the new sphere span from the
    // old far side at y -1 to y 5, giving radius 3, centre y 2 and squared radius 9.
    BoundingSphere s(Vector3f(0, 0, 0), 1);
    s.Encapsulate(Vector3f(0.5f, 0.5f, 0));
    EXPECT_EQ(s.center, Vector3f(0, 0, 0));
    EXPECT_EQ(s.radius, 1);

    s.Encapsulate(Vector3f(0, 5, 0));
    EXPECT_NEAR(s.radius, 3, 1e-6f);
    EXPECT_NEAR(s.radiusSq, 9, 1e-5f);
    EXPECT_NEAR(s.center.y(), 2, 1e-6f);
    // The far side of the old sphere is still on the new one.
    EXPECT_NEAR((Vector3f(0, -1, 0) - s.center).Length(), s.radius, 1e-5f);
}

TEST(SphereTest, AgainstBoxes)
{
    const BoundingSphere s(Vector3f(0, 0, 0), 2);
    struct Case
    {
        AABB3 box;
        bool intersects;
        bool contains;
    };
    // In the corner row, each axis gap of 1.5 is below the radius, but the nearest corner is
    // sqrt(4.5), about 2.12, away. The touching row sits at distance exactly 2 and counts as
    // intersecting, unlike the strict point test.
    const Case cases[] = {
        // inside
        {AABB3(Vector3f(-1, -1, -1), Vector3f(1, 1, 1)), true, true},
        // the centre is inside a box that reaches far out on one side only
        {AABB3(Vector3f(-5, -0.1f, -0.1f), Vector3f(0.1f, 0.1f, 0.1f)), true, false},
        // touching from outside on one axis
        {AABB3(Vector3f(2, -1, -1), Vector3f(3, 1, 1)), true, false},
        // near a corner but outside: the gaps add up over the axes
        {AABB3(Vector3f(1.5f, 1.5f, 0), Vector3f(3, 3, 1)), false, false},
        {AABB3(Vector3f(3, 3, 3), Vector3f(4, 4, 4)), false, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(s.Intersects(c.box), c.intersects) << c.box.minVec.x();
        EXPECT_EQ(s.Contains(c.box), c.contains) << c.box.minVec.x();
    }
}

TEST(PlaneTest, OrientationAndBoxClassification)
{
    Plane p;
    p.normal = Vector3f(0, 0, 2);
    p.d = -2;
    // Normalize divides both normal and d by the normal's length 2, giving the plane z = 1, where
    // normal·p + d = 0.
    p.Normalize();
    EXPECT_EQ(p.normal, Vector3f(0, 0, 1));
    EXPECT_EQ(p.d, -1);

    // With epsilon 0.1, z 1.5 is 0.5 in front and z 0.5 is 0.5 behind. z 1.05 is within 0.1 of the
    // plane, and exactly on it counts as on the plane even with epsilon 0.
    EXPECT_EQ(p.GetOrientation(Vector3f(5, 5, 1.5f), 0.1f), zoro::PLANESIDE_FRONT);
    EXPECT_EQ(p.GetOrientation(Vector3f(5, 5, 0.5f), 0.1f), zoro::PLANESIDE_BACK);
    EXPECT_EQ(p.GetOrientation(Vector3f(5, 5, 1.05f), 0.1f), zoro::PLANESIDE_ONPLANE);
    EXPECT_EQ(p.GetOrientation(Vector3f(5, 5, 1), 0), zoro::PLANESIDE_ONPLANE);

    struct Case
    {
        AABB3 box;
        zoro::EPlaneSide side;
    };
    // A box that only touches the plane z = 1 with its lower face is classed as split, not front.
    const Case cases[] = {
        {AABB3(Vector3f(-1, -1, 2), Vector3f(1, 1, 3)), zoro::PLANESIDE_FRONT},
        {AABB3(Vector3f(-1, -1, -3), Vector3f(1, 1, 0)), zoro::PLANESIDE_BACK},
        {AABB3(Vector3f(-1, -1, 0), Vector3f(1, 1, 3)), zoro::PLANESIDE_SPLIT},
        // touching from the front with one face
        {AABB3(Vector3f(-1, -1, 1), Vector3f(1, 1, 3)), zoro::PLANESIDE_SPLIT},
    };
    for (const Case& c : cases)
        EXPECT_EQ(p.ClassifyBox(c.box), c.side) << c.box.minVec.z();

    // A normal with negative components picks the other corners.
    Plane tilted;
    tilted.normal = Vector3f(-1, -1, 0);
    tilted.d = 0;
    // Here normal·p is -x - y. The first box gives values from 2 to 6, all in front. The second
    // gives values from -5 to 3, across the plane.
    EXPECT_EQ(tilted.ClassifyBox(AABB3(Vector3f(-3, -3, 0), Vector3f(-1, -1, 1))),
              zoro::PLANESIDE_FRONT);
    EXPECT_EQ(tilted.ClassifyBox(AABB3(Vector3f(-3, 0, 0), Vector3f(4, 1, 1))),
              zoro::PLANESIDE_SPLIT);
}

} // namespace
