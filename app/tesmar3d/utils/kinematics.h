#pragma once
// Kinematics: the robot's torso and two legs as a tree of 13 links (each link knows its mother,
// first child and next sister, its joint axis and its joint's offset from the mother's joint). It
// solves the six leg angles that put a foot at a wanted pose relative to a wanted torso pose: a
// closed form for the leg with the 45-degree hip axis, then Jacobian refinement on the link tree
// that removes what the closed form's straight thigh leaves. It also turns a wanted foot velocity
// into joint speeds. One instance serves every skill of the agent.
//
// Torso frame: x to the robot's right, y forward, z up; metres and radians. The six leg angles,
// wherever an array of six appears: hip yaw-pitch, hip roll, hip pitch, knee pitch (negative when
// bent), ankle pitch, ankle roll. The table keeps the last solved pose of each leg between calls;
// nothing here allocates per call.
#include <dazozoziz/classobject.h>
#include <dazozoziz/leaf.h>
#include <tesmar3d/utils/svd.h>
#include <zoro/matrix.h>
#include <zoro/vector3.h>

#include <string>

class Kinematics : public dazozoziz::Leaf
{
public:
    static constexpr int kLinkCount = 13; // links are numbered 1..kLinkCount; 0 is no link
    static constexpr int kLegLinks = 6;   // links of one leg, hip to foot

    struct Link
    {
        std::string name;
        int sister;         // next link with the same mother, 0 = none
        int child;          // first child, 0 = none
        int mother;         // 0 = none (the root)
        zoro::Vector3f a;   // unit joint axis, mother's frame
        zoro::Vector3f c2a; // from the link's body centre to its joint (m)
        zoro::Vector3f b;   // joint relative to the mother's joint, mother's frame (m)
        float q;            // joint angle (rad)
        float dq;           // joint speed (rad/s)
        zoro::Vector3f p;   // joint position, frame of the given torso pose (m)
        zoro::Matrix R;     // orientation; only the rotation block is meaningful
        zoro::Vector3f v;   // linear velocity (m/s)
        zoro::Vector3f w;   // angular velocity (rad/s)
    };

    // A route of link indices down the tree, held in place.
    class TIndex
    {
    public:
        TIndex() : mSize(0), mLinks() {}
        void push_back(int link) { mLinks[mSize++] = link; }
        int size() const { return mSize; }
        bool empty() const { return mSize == 0; }
        int operator[](int i) const { return mLinks[i]; }

    private:
        int mSize;
        int mLinks[kLinkCount];
    };

    typedef float TJacobian[6][kSvdMaxSize]; // 6 rows, one column per route link

    Kinematics();
    ~Kinematics() override;

    // torso, foot: poses of the torso and of the foot's centre in one common frame. True with
    // angle written when a solution was found. False when the foot is out of reach or a pose or an
    // angle is not finite (angle untouched), or when the solver fails (angle holds the closed
    // form). A finite torso pose is taken into the table even when the call then fails.
    bool IK_leg(const zoro::Matrix& torso, const zoro::Matrix& foot, float angle[kLegLinks],
                bool left);
    // The closed form from the hip and ankle joint poses and the thigh and shank lengths A, B.
    bool IK_leg(const zoro::Matrix& hip, float A, float B, const zoro::Matrix& ankle,
                float angle[kLegLinks], bool left);
    // Refines the angles of the route to link `to` until its pose matches target (at most 30
    // steps, which need not converge); false when the route is empty or the solver fails.
    bool InverseKinematics(int to, const zoro::Matrix& target);
    // p and R of link j's subtree from the joint angles; j = 0 does nothing.
    void ForwardKinematics(int j);
    // v and w of link j's subtree from the joint speeds.
    void ForwardVelocity(int j);
    // Links from the first one below the torso down to `to`; empty, with a log line, for a link
    // without a mother.
    TIndex FindRoute(int to);
    void CalcJacobian(TJacobian J, const TIndex& idx) const;
    // Position error, then rotation error as a rotation vector in the common frame.
    static void CalcVWerr(float err[6], const zoro::Matrix& ref, const zoro::Matrix& now);
    static bool Solve(float* X, const float A[][kSvdMaxSize], const float* B, int row, int column);
    // Joint speeds of one leg (rad/s) that move the foot with vt, wt while the torso moves with
    // vb, wb (m/s, rad/s, one frame), from the last solved pose; vel is kept when the solver fails.
    void CalcJointVel(const zoro::Vector3f& vb, const zoro::Vector3f& wb, const zoro::Vector3f& vt,
                      const zoro::Vector3f& wt, float vel[kLegLinks], bool left);
    // Prints link j's index, name and angle in degrees, then its children's and sisters' subtrees.
    void PrintLink(int j) const;

    // j in 0..kLinkCount. Changing q, dq or the torso's pose takes effect at the next forward
    // pass.
    const Link& GetLink(int j) const { return uLINK[j]; }
    Link& GetLink(int j) { return uLINK[j]; }

    float NAO_A;           // thigh length: hip joint to knee joint (m)
    float NAO_B;           // shank length: knee joint to ankle joint (m)
    zoro::Vector3f NAO_Dl; // left hip joint relative to the torso's origin (m)
    zoro::Vector3f NAO_Dr; // right hip joint relative to the torso's origin (m)
    zoro::Vector3f NAO_E;  // from the foot's centre to the ankle joint (m)

private:
    void SetupLinks();
    void SetLink(int j, const char* name, int mother, int child, int sister,
                 const zoro::Vector3f& a, const zoro::Vector3f& c2a, const zoro::Vector3f& b);
    void SetupLeg(int first, const char* side, float sideSign, float hipAxisZ, int sister);
    void DeriveLegConstants();
    bool InRange(int j) const { return j >= 1 && j <= kLinkCount; }
    void SetLegAngles(int first, const float angle[kLegLinks]);
    void LogNotFinite();

    Link uLINK[kLinkCount + 1]; // index 0 holds no link
};

DECLARE_CLASS(Kinematics);
