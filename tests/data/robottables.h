/*
 * Holds the expected robot as two tables that the robot, anchor and world model tests compare the
 * imported scene against. Parts() and Joints() each build a function-local static vector on first
 * call and return it by reference. Joint rows name their child and parent by the part names in
 * Parts(), and the tests look bodies up through those names. Torso turns offsets from the torso
 * centre into aspect-frame positions.
 */
#pragma once
// The robot's geometry as the scene file must build it: parts with their masses and torso
// offsets, joints with their names, anchors, axes, limits. Positions are in the aspect frame,
// where the torso centre stands at (-0.5, 0, 0.385).
#include <zoro/vector3.h>

#include <string>
#include <vector>

// One rigid body: its scene name, mass and centre.
struct PartRow
{
    std::string name;
    float mass;        // kg
    zoro::Vector3f at; // body centre, aspect frame, all joints at 0
};

// One hinge: the perceptor and effector names the agent uses, the two bodies it joins, and its
// stops in degrees.
struct JointRow
{
    std::string perceptor;
    std::string effector;
    std::string child;  // holds the joint; body 1
    std::string parent; // body 2
    zoro::Vector3f anchor; // in the child part's frame
    zoro::Vector3f axis;   // world frame
    float low, high;       // degrees
};

// Shifts a torso-relative offset into the aspect frame. For example, the head's Torso(0, 0, 0.155)
// gives (-0.5, 0, 0.54).
inline zoro::Vector3f Torso(float x, float y, float z)
{
    return zoro::Vector3f(x - 0.5f, y, z + 0.385f);
}

inline const std::vector<PartRow>& Parts()
{
    // The torso must stay first: the tests use Parts()[0] as the torso's position and the first
    // entry of a before-list taken in this order.
    static const std::vector<PartRow> rows = {
        {"body", 1.2171f, Torso(0, 0, 0)},
        {"neck", 0.05f, Torso(0, 0, 0.09f)},
        {"head", 0.35f, Torso(0, 0, 0.155f)},
        {"lshoulder", 0.07f, Torso(-0.098f, 0, 0.075f)},
        {"rshoulder", 0.07f, Torso(0.098f, 0, 0.075f)},
        {"lupperarm", 0.15f, Torso(-0.108f, 0.02f, 0.075f)},
        {"rupperarm", 0.15f, Torso(0.108f, 0.02f, 0.075f)},
        {"lelbow", 0.035f, Torso(-0.098f, 0.09f, 0.084f)},
        {"relbow", 0.035f, Torso(0.098f, 0.09f, 0.084f)},
        {"llowerarm", 0.2f, Torso(-0.098f, 0.14f, 0.084f)},
        {"rlowerarm", 0.2f, Torso(0.098f, 0.14f, 0.084f)},
        {"lhip1", 0.09f, Torso(-0.055f, -0.01f, -0.115f)},
        {"rhip1", 0.09f, Torso(0.055f, -0.01f, -0.115f)},
        {"lhip2", 0.125f, Torso(-0.055f, -0.01f, -0.115f)},
        {"rhip2", 0.125f, Torso(0.055f, -0.01f, -0.115f)},
        {"lthigh", 0.275f, Torso(-0.055f, 0, -0.155f)},
        {"rthigh", 0.275f, Torso(0.055f, 0, -0.155f)},
        {"lshank", 0.225f, Torso(-0.055f, 0.005f, -0.28f)},
        {"rshank", 0.225f, Torso(0.055f, 0.005f, -0.28f)},
        {"lankle", 0.125f, Torso(-0.055f, -0.005f, -0.335f)},
        {"rankle", 0.125f, Torso(0.055f, -0.005f, -0.335f)},
        {"lfoot", 0.2f, Torso(-0.055f, 0.025f, -0.37f)},
        {"rfoot", 0.2f, Torso(0.055f, 0.025f, -0.37f)},
    };
    return rows;
}

inline const std::vector<JointRow>& Joints()
{
    // 0.7071 is about 1/sqrt(2), so the two hip axes below lie at 45 degrees in the x-z plane,
    // mirrored in z.
    const float h = 0.7071f;
    // Left and right rows mirror their anchors, axes and stops, for example llj2 at -25 to 45 and
    // rlj2 at -45 to 25.
    static const std::vector<JointRow> rows = {
        {"hj1", "he1", "neck", "body", {0, 0, 0}, {0, 0, 1}, -120, 120},
        {"hj2", "he2", "head", "neck", {0, 0, -0.005f}, {1, 0, 0}, -45, 45},
        {"laj1", "lae1", "lshoulder", "body", {0, 0, 0}, {1, 0, 0}, -120, 120},
        {"raj1", "rae1", "rshoulder", "body", {0, 0, 0}, {1, 0, 0}, -120, 120},
        {"laj2", "lae2", "lupperarm", "lshoulder", {0.01f, -0.02f, 0}, {0, 0, 1}, -1, 95},
        {"raj2", "rae2", "rupperarm", "rshoulder", {-0.01f, -0.02f, 0}, {0, 0, 1}, -95, 1},
        {"laj3", "lae3", "lelbow", "lupperarm", {0, 0, 0}, {0, 1, 0}, -120, 120},
        {"raj3", "rae3", "relbow", "rupperarm", {0, 0, 0}, {0, 1, 0}, -120, 120},
        {"laj4", "lae4", "llowerarm", "lelbow", {0, -0.05f, 0}, {0, 0, 1}, -90, 1},
        {"raj4", "rae4", "rlowerarm", "relbow", {0, -0.05f, 0}, {0, 0, 1}, -1, 90},
        {"llj1", "lle1", "lhip1", "body", {0, 0, 0}, {-h, 0, -h}, -90, 1},
        {"rlj1", "rle1", "rhip1", "body", {0, 0, 0}, {-h, 0, h}, -90, 1},
        {"llj2", "lle2", "lhip2", "lhip1", {0, 0, 0}, {0, 1, 0}, -25, 45},
        {"rlj2", "rle2", "rhip2", "rhip1", {0, 0, 0}, {0, 1, 0}, -45, 25},
        {"llj3", "lle3", "lthigh", "lhip2", {0, -0.01f, 0.04f}, {1, 0, 0}, -25, 100},
        {"rlj3", "rle3", "rthigh", "rhip2", {0, -0.01f, 0.04f}, {1, 0, 0}, -25, 100},
        {"llj4", "lle4", "lshank", "lthigh", {0, -0.01f, 0.045f}, {1, 0, 0}, -130, 1},
        {"rlj4", "rle4", "rshank", "rthigh", {0, -0.01f, 0.045f}, {1, 0, 0}, -130, 1},
        {"llj5", "lle5", "lankle", "lshank", {0, 0, 0}, {1, 0, 0}, -45, 75},
        {"rlj5", "rle5", "rankle", "rshank", {0, 0, 0}, {1, 0, 0}, -45, 75},
        {"llj6", "lle6", "lfoot", "lankle", {0, -0.03f, 0.035f}, {0, 1, 0}, -45, 25},
        {"rlj6", "rle6", "rfoot", "rankle", {0, -0.03f, 0.035f}, {0, 1, 0}, -25, 45},
    };
    return rows;
}
