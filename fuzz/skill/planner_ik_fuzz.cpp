// Bytes become ten planner parameters, a time and two poses (torso and foot), each number either
// NaN, +-inf, +-1e30, 0, a small fixed-point value or raw float bits. The planner is replanned
// and asked for its three kinds of step at that time; every pose it answers, and the two decoded
// poses themselves, go through the leg kinematics. A solution must come with finite angles: a
// non-finite angle or a hang is a failure, a false result is not.
#include "../support/bytereader.h"
#include "../support/fuzzcore.h"

#include <dazozoziz/core.h>
#include <tesmar3d/utils/kinematics.h>
#include <tesmar3d/utils/trajectory.h>
#include <zoro/matrix.h>

#include <boost/pointer_cast.hpp>
#include <boost/shared_ptr.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{

struct Fixture
{
    boost::shared_ptr<dazozoziz::Core> core;
    boost::shared_ptr<Trajectory> trajectory;
    boost::shared_ptr<Kinematics> kinematics;
};

Fixture* gFixture = nullptr;

// Fixed-point values in [-3.2768, 3.2767], steps of 0.0001: the range of lengths, times and
// angles of a gait.
class Reader : public fuzzcore::ByteReader
{
public:
    Reader(const std::uint8_t* data, std::size_t size) : ByteReader(data, size, 10000.0f) {}
};

// Three rotation angles and a translation; one element may then be overwritten, so that poses
// that are no rigid transforms come along as well.
zoro::Matrix ReadPose(Reader& in)
{
    zoro::Matrix pose;
    pose.Identity();
    pose.RotateZ(in.Number());
    pose.RotateX(in.Number());
    pose.RotateY(in.Number());
    pose.Pos().Set(in.Number(), in.Number(), in.Number());
    const std::uint8_t replace = in.Byte();
    if (replace & 1)
    {
        pose.m[(replace >> 1) % 16] = in.Number();
    }
    return pose;
}

void Solve(const zoro::Matrix& torso, const zoro::Matrix& foot, bool left)
{
    float angle[Kinematics::kLegLinks] = {};
    if (!gFixture->kinematics->IK_leg(torso, foot, angle, left))
    {
        return;
    }
    for (float a : angle)
    {
        if (!std::isfinite(a))
        {
            std::abort();
        }
    }
}

typedef bool (Trajectory::*TPoseQuery)(float, zoro::Matrix&, zoro::Matrix&, zoro::Matrix&, bool);

void SolveStep(TPoseQuery query, float t, bool lefthold)
{
    zoro::Matrix torso;
    zoro::Matrix hold;
    zoro::Matrix move;
    if (((*gFixture->trajectory).*query)(t, torso, hold, move, lefthold))
    {
        Solve(torso, hold, lefthold);
        Solve(torso, move, !lefthold);
    }
}

} // namespace

void fuzzcore::SetUp()
{
    gFixture = new Fixture();
    gFixture->core = fuzzcore::MakeQuietCore();
    gFixture->core->RegisterClassObject(new Class_Trajectory(), "");
    gFixture->core->RegisterClassObject(new Class_Kinematics(), "");
    gFixture->trajectory =
        boost::dynamic_pointer_cast<Trajectory>(gFixture->core->New("Trajectory"));
    gFixture->kinematics =
        boost::dynamic_pointer_cast<Kinematics>(gFixture->core->New("Kinematics"));
    if (!gFixture->trajectory || !gFixture->kinematics)
    {
        std::abort();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Reader in(data, size);
    float params[Trajectory::kParamCount];
    for (float& param : params)
    {
        param = in.Number();
    }
    const float t = in.Number();
    const zoro::Matrix torso = ReadPose(in);
    const zoro::Matrix foot = ReadPose(in);
    const std::uint8_t flags = in.Byte();
    const bool left = flags & 1;
    const bool lefthold = flags & 2;

    Trajectory& trajectory = *gFixture->trajectory;
    trajectory.SetParams(params);
    trajectory.General();
    SolveStep(&Trajectory::GetStartTrajectoryMatrix, t, lefthold);
    SolveStep(&Trajectory::GetTrajectoryMatrix, t, lefthold);
    SolveStep(&Trajectory::GetEndTrajectoryMatrix, t, lefthold);
    Solve(torso, foot, left);
    return 0;
}
