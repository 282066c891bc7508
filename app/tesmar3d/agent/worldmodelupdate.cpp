/*
 * Runs one perception cycle. It clears this message's hearing and vision flags, samples last
 * cycle's body position and ball rest point, parses the message, keeps the newest ten hinge maps
 * and turns the gyro rate into the world frame. Vision positions, robot matrices, fill-ins for
 * unseen objects, players, ball and ZMP then update in that order. A simulation step that is more
 * than 1 ms away from 0.02 s is logged.
 */
#include "worldmodel.h"

#include <dazozoziz/logserver.h>

#include <cmath>
#include <ostream>

namespace
{

const std::size_t kJointHistory = 10; // hinge maps kept in JSVector
const double kCycle = 0.02;           // s between two messages
const double kCycleTolerance = 0.001; // s

} // namespace

void WorldModel::Update(const std::string& message)
{
    hearRobot = 0;
    receive_vision_info = false;
    hear_ball = false;
    mLastSimTime = mSimTime;
    mLastBallStopPos = GetBallStopPos();
    // Stored under the cycle number before it is incremented, so GetBodyVel just below finds a
    // sample for the current cycle.
    mBodyPosArray.Setdata(GetRobotPartPos(PART_BODY), static_cast<int>(CurrentCycle));
    mLFForce = mRFForce = mLFCenter = mRFCenter = zoro::Vector3f(0.0f, 0.0f, 0.0f);
    mBodyVel = GetBodyVel();
    mLastBodyPos = GetRobotPartPos(PART_BODY);

    ParseMessage(message);

    JSVector.insert(JSVector.begin(), mHingeJointSenseMap);
    if (JSVector.size() > kJointHistory)
    {
        JSVector.pop_back();
    }
    // The torso pose is still the previous cycle's: localisation runs later in the update.
    const zoro::Matrix torso = GetRobotPartMatrix(PART_BODY);
    const zoro::Vector3f gyro = mGyroAngularVel;
    mGyroAngularVel =
        zoro::Vector3f(torso.m[0] * gyro.x() + torso.m[4] * gyro.y() + torso.m[8] * gyro.z(),
                       torso.m[1] * gyro.x() + torso.m[5] * gyro.y() + torso.m[9] * gyro.z(),
                       torso.m[2] * gyro.x() + torso.m[6] * gyro.y() + torso.m[10] * gyro.z());

    CalculateVisionObjectLocalPos();
    UpdateRobotMatrix();
    TryToUpdateUnvisiableObjectRealPos();
    TryToGetUnvisiableObjectLocalPos();
    UpdatePlayerPos();
    UpdateBallPos();
    UpdateZMP();

    ++CurrentCycle;
    const double step = static_cast<double>(mSimTime - mLastSimTime);
    if (std::fabs(step - kCycle) > kCycleTolerance)
    {
        GetLog()->Priority(dazozoziz::LogServer::eError)
            << "(Time Jump) " << mLastSimTime << " " << mSimTime << std::endl;
    }
}
