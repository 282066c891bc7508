// The torso pose in the field frame. The position comes from the particle filter, which runs only
// on vision cycles while the robot stands; the rotation from three seen landmarks when there are
// three, else from the gyroscope integrated over one cycle.
#include "worldmodel.h"

#include <tesmar3d/utils/geometry.h>

#include <dazozoziz/logserver.h>

#include <cmath>
#include <ostream>

namespace
{

const int kLandmarkCount = 8; // flags and goal posts: objects 0..7
const double kDegToRad = 0.017453292519943295;
const double kCycle = 0.02; // s, the integration step
// A pose from the readings of a robot on its feet is a rotation to within a few hundredths.
const float kRotationTolerance = 0.1f;

// sign(m)·sqrt(max(0, m·n)), 0 where m is 0: the geometric mean of two estimates of one element.
float GeometricMean(float m, float n)
{
    if (m == 0.0f)
    {
        return 0.0f;
    }
    const float root = std::sqrt(std::fmax(0.0f, m * n));
    return m > 0.0f ? root : -root;
}

// The rotation block of rotation turned further by the rate gyro (degrees/s, field frame) over one
// cycle; it is not re-orthonormalised.
zoro::Matrix IntegrateGyro(const zoro::Matrix& rotation, const zoro::Vector3f& gyro)
{
    const double wx = gyro.x() * kDegToRad * kCycle;
    const double wy = gyro.y() * kDegToRad * kCycle;
    const double wz = gyro.z() * kDegToRad * kCycle;
    const double rate[3][3] = {{1.0, -wz, wy}, {wz, 1.0, -wx}, {-wy, wx, 1.0}};
    zoro::Matrix result;
    result.Identity();
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
        {
            double sum = 0.0;
            for (int k = 0; k < 3; ++k)
            {
                sum += rate[i][k] * rotation(k, j);
            }
            result(i, j) = static_cast<float>(sum);
        }
    }
    return result;
}

} // namespace

void WorldModel::UpdateRobotMatrix()
{
    int seen[3] = {-1, -1, -1};
    int landmarks = 0;
    for (int k = 0; k < kLandmarkCount; ++k)
    {
        if (vo_loc_num[k] == 0)
        {
            continue;
        }
        if (landmarks < 3)
        {
            seen[landmarks] = k;
        }
        ++landmarks;
    }

    TRobotPartMatrixMap::iterator entry = mRobotPartMatrixMap.find(PART_BODY);
    if (entry == mRobotPartMatrixMap.end())
    {
        // Linking makes the entry; a model that was never linked starts from the identity.
        zoro::Matrix identity;
        identity.Identity();
        entry = mRobotPartMatrixMap.emplace(PART_BODY, identity).first;
    }
    zoro::Matrix& torso = entry->second;
    bool solved = false;
    if (receive_vision_info)
    {
        if (!mIamFall)
        {
            PFSelf.Move(mWalkState);
            for (int k = 0; k < kLandmarkCount; ++k)
            {
                if (vo_loc_num[k] == 0)
                {
                    continue;
                }
                const VisionSense& sense = mVisionSenseMap[static_cast<VisionObject>(k)];
                PFSelf.MeasurementProb(sense.realPos, static_cast<float>(sense.theta),
                                       sense.localPos.Length());
            }
            if (landmarks > 0)
            {
                PFSelf.Resample();
            }
            const particle<float> estimate = PFSelf.GetPosition();
            MyState().rp = zoro::Vector3f(estimate.x, estimate.y, BodyWalkingHeight);
            MyState().lp = zoro::Vector3f(0.0f, 0.0f, 0.0f);
        }
        if (landmarks > 2)
        {
            zoro::Matrix pose;
            solved = LocalizeWithThreeFlagsTriangle(static_cast<VisionObject>(seen[0]),
                                                    static_cast<VisionObject>(seen[1]),
                                                    static_cast<VisionObject>(seen[2]), pose);
            if (solved)
            {
                torso = pose;
            }
        }
    }
    if (!solved)
    {
        // A failed solve falls back on the gyroscope rather than on a matrix that is no inverse.
        torso = IntegrateGyro(torso, mGyroAngularVel);
        torso.Pos() = MyState().rp;
    }

    TorsoFrameMat = torso;
    const zoro::Vector2f heading(torso(0, 1), torso(1, 1));
    const float length = heading.Length();
    // A torso whose y axis points straight up or down has no heading: the last one stays.
    if (length > 0.0f && std::isfinite(length))
    {
        Rotation2D = heading / length;
    }
}

bool WorldModel::LocalizeWithThreeFlagsTriangle(VisionObject vo1, VisionObject vo2,
                                                VisionObject vo3, zoro::Matrix& result)
{
    const zoro::Vector3f p = MyState().rp;
    const VisionObject objects[3] = {vo1, vo2, vo3};
    zoro::Vector3f local[3];
    zoro::Vector3f real[3];
    zoro::Matrix a;
    a.Identity();
    zoro::Matrix b;
    b.Identity();
    for (int k = 0; k < 3; ++k)
    {
        const VisionSense& sense = mVisionSenseMap[objects[k]];
        local[k] = sense.localPos;
        real[k] = sense.realPos - p;
        for (int j = 0; j < 3; ++j)
        {
            a(k, j) = local[k][j];
            b(k, j) = real[k][j];
        }
    }
    const bool localInverted = InverseMatrix(a);
    if (!localInverted)
    {
        GetLog()->Priority(dazozoziz::LogServer::eError)
            << "(WorldModel) local matrix inverse error " << std::endl;
    }
    const bool realInverted = InverseMatrix(b);
    if (!realInverted)
    {
        GetLog()->Priority(dazozoziz::LogServer::eError)
            << "(WorldModel) real matrix inverse error" << std::endl;
    }
    if (!localInverted || !realInverted)
    {
        return false;
    }

    // m maps torso-frame vectors onto field vectors, n the other way; for a perfect rotation
    // n is the transpose of m.
    float m[3][3];
    float n[3][3];
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
        {
            m[i][j] = 0.0f;
            n[i][j] = 0.0f;
            for (int k = 0; k < 3; ++k)
            {
                m[i][j] += real[k][i] * a(j, k);
                n[i][j] += local[k][i] * b(j, k);
            }
        }
    }
    result.Identity();
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
        {
            result(i, j) = GeometricMean(m[i][j], n[j][i]);
        }
    }
    result.Pos() = p;
    // Readings that no turn explains (around a fall, or from a torso lying far below the walking
    // height the solve assumes) give a sheared matrix, whose angles can read a robot lying on its
    // back as one lying on its front. The gyroscope keeps the pose then.
    return IsNearlyRotation(result, kRotationTolerance);
}
