/*
 * Builds perception texts for the world model from a known torso pose, so that tests can compare
 * the model's positions with exact values. Field points pass through TorsoMatrix and ToTorso into
 * the torso frame. Polar turns them into distance and angles, and See, Say and Message wrap the
 * results into message parts. Match joins these into a 300-message run. The helpers share no
 * state, and each call rebuilds the torso matrix from the pose.
 */
#include "syntheticworld.h"

#include <cmath>
#include <cstdint>
#include <iomanip>
#include <sstream>

namespace synthetic
{

namespace
{

const double kDegToRad = 0.017453292519943295;
const float kHalfLength = 15.0f; // m
const float kHalfWidth = 10.0f;
const float kHalfGoal = 1.05f;
const float kGoalHeight = 0.8f;
// A landmark is in view when the magnitude of its bearing from the torso's forward axis is at most
// this.
const float kHalfView = 60.0f; // degrees

// Part heights of a standing robot above the ground (m) and the arms' and feet's side offsets.
const float kHeadHeight = 0.53f;
const float kArmHeight = 0.3f;
const float kFootHeight = 0.02f;
const float kArmSide = 0.1f;
const float kFootSide = 0.05f;

// Say message digits.
const int kFirstDigitCode = 42;
// Each say digit is kFirstDigitCode plus a value below this base.
const int kSayBase = 84;
// Positions are mapped onto 0..5000 across 34 m.
const double kGridSize = 5000.0;

std::string Number(double value)
{
    std::ostringstream out;
    // Nine significant digits carry a float's value through the text without loss.
    out << std::setprecision(9) << value;
    return out.str();
}

// name (pol ...) of each field point, from pose.
std::string RobotText(const Pose& pose, const Robot& robot)
{
    // The part offsets are added along field y, whatever the heading, so the mean of the lower
    // arms is (x, y, kArmHeight).
    const float x = robot.pos.x();
    const float y = robot.pos.y();
    std::ostringstream out;
    out << "(P (team " << (robot.teammate ? "Tesmar3D" : "Rivals") << ") (id " << robot.id << ")"
        << " (head " << Polar(ToTorso(pose, zoro::Vector3f(x, y, kHeadHeight))) << ")"
        << " (llowerarm " << Polar(ToTorso(pose, zoro::Vector3f(x, y + kArmSide, kArmHeight)))
        << ")"
        << " (rlowerarm " << Polar(ToTorso(pose, zoro::Vector3f(x, y - kArmSide, kArmHeight)))
        << ")"
        << " (lfoot " << Polar(ToTorso(pose, zoro::Vector3f(x, y + kFootSide, kFootHeight))) << ")"
        << " (rfoot " << Polar(ToTorso(pose, zoro::Vector3f(x, y - kFootSide, kFootHeight)))
        << "))";
    return out.str();
}

// Four base-84 digits, least significant first, of a position on the say message's grid.
void AppendPosition(std::string& say, const zoro::Vector2f& pos)
{
    const auto grid = [](float v)
    { return static_cast<std::uint64_t>(std::lround((v + 17.0) / 34.0 * kGridSize)); };
    // Packs x and y into one number; the point (0, 0) gives 2500 + 5000 * 2500 = 12502500. Four
    // base-84 digits hold up to 84^4 = 49787136, which is above the largest value of 25005000.
    std::uint64_t pair = grid(pos.x()) + static_cast<std::uint64_t>(kGridSize) * grid(pos.y());
    for (int digit = 0; digit < 4; ++digit)
    {
        // Least significant digit first, so the receiver rebuilds the number from the far end.
        say += static_cast<char>(kFirstDigitCode + pair % kSayBase);
        pair /= kSayBase;
    }
}

} // namespace

zoro::Matrix TorsoMatrix(const Pose& pose)
{
    const double h = pose.heading * kDegToRad;
    const float c = static_cast<float>(std::cos(h));
    const float s = static_cast<float>(std::sin(h));
    zoro::Matrix m;
    m.Identity();
    // Columns: the torso's right (x), forward (y) and up (z) axes in the field frame.
    m(0, 0) = s;
    m(1, 0) = -c;
    m(0, 1) = c;
    m(1, 1) = s;
    m.Pos() = zoro::Vector3f(pose.x, pose.y, BodyWalkingHeight);
    return m;
}

zoro::Vector3f ToTorso(const Pose& pose, const zoro::Vector3f& field)
{
    const zoro::Matrix m = TorsoMatrix(pose);
    // Subtracting the torso position and rotating back gives torso coordinates.
    return m.InverseRotate(field - m.Pos());
}

zoro::Vector3f LandmarkPosition(VisionObject landmark)
{
    switch (landmark)
    {
    case FLAG_1_L:
        return zoro::Vector3f(-kHalfLength, kHalfWidth, 0.0f);
    case FLAG_1_R:
        return zoro::Vector3f(kHalfLength, kHalfWidth, 0.0f);
    case FLAG_2_L:
        return zoro::Vector3f(-kHalfLength, -kHalfWidth, 0.0f);
    case FLAG_2_R:
        return zoro::Vector3f(kHalfLength, -kHalfWidth, 0.0f);
    case GOAL_1_L:
        return zoro::Vector3f(-kHalfLength, kHalfGoal, kGoalHeight);
    case GOAL_1_R:
        return zoro::Vector3f(kHalfLength, kHalfGoal, kGoalHeight);
    case GOAL_2_L:
        return zoro::Vector3f(-kHalfLength, -kHalfGoal, kGoalHeight);
    // Also covers GOAL_2_R and any other value.
    default:
        return zoro::Vector3f(kHalfLength, -kHalfGoal, kGoalHeight);
    }
}

std::vector<VisionObject> LandmarksInView(const Pose& pose)
{
    std::vector<VisionObject> seen;
    for (int k = FLAG_1_L; k <= GOAL_2_R; ++k)
    {
        const zoro::Vector3f local = ToTorso(pose, LandmarkPosition(static_cast<VisionObject>(k)));
        // atan2(-x, y) measures degrees from the torso's forward y axis, positive to the left,
        // since x points right. From (5, 1) at heading 0, F1R lies at local x = -9, y = 10, a
        // bearing of about 42 degrees, so it is in view.
        const double bearing = std::atan2(-local.x(), local.y()) / kDegToRad;
        if (std::fabs(bearing) <= kHalfView)
        {
            seen.push_back(static_cast<VisionObject>(k));
        }
    }
    return seen;
}

std::string Polar(const zoro::Vector3f& local)
{
    const double d = local.Length();
    const double theta = std::atan2(-local.x(), local.y()) / kDegToRad;
    // phi is the elevation above the torso's xy plane.
    const double phi = std::asin(local.z() / d) / kDegToRad;
    return "(pol " + Number(d) + " " + Number(theta) + " " + Number(phi) + ")";
}

std::string See(const Pose& pose, const Sight& sight)
{
    static const char* const kNames[] = {"F1L", "F1R", "F2L", "F2R", "G1L", "G1R", "G2L", "G2R"};
    std::string text = "(See";
    for (VisionObject landmark : sight.landmarks)
    {
        text += std::string(" (") + kNames[landmark] + " " +
                Polar(ToTorso(pose, LandmarkPosition(landmark))) + ")";
    }
    if (sight.ballSeen)
    {
        // The ball is given in the field frame, with its height.
        text += " (B " + Polar(ToTorso(pose, sight.ball)) + ")";
    }
    for (const Robot& robot : sight.robots)
    {
        text += " " + RobotText(pose, robot);
    }
    return text + ")";
}

std::string Say(int sender, long cycle, const zoro::Vector2f& self, bool seesBall,
                const zoro::Vector2f& ball)
{
    std::string say;
    // The sender appears twice: as a letter and as a digit offset. Sender 3 gives 'D' then '3'.
    say += static_cast<char>('A' + sender);
    say += static_cast<char>('0' + sender);
    // Only the cycle modulo 84 is sent.
    say += static_cast<char>(kFirstDigitCode + cycle % kSayBase);
    say += static_cast<char>(kFirstDigitCode + (seesBall ? 2 : 0));
    AppendPosition(say, ball);
    AppendPosition(say, self);
    say += static_cast<char>(kFirstDigitCode + 36); // the ball straight ahead
    return say;
}

std::string Message(float time, const zoro::Vector3f& gyro, const std::string& extra)
{
    // Uniform, side and play mode are fixed. Extra is appended after the two hinge joints.
    return "(time (now " + Number(time) + "))(GS (unum 7) (team left) (t " + Number(time) +
           ") (pm PlayOn))(GYR (n torso) (rt " + Number(gyro.x()) + " " + Number(gyro.y()) + " " +
           Number(gyro.z()) + "))(HJ (n hj1) (ax 0.00))(HJ (n hj2) (ax 0.00))" + extra;
}

std::vector<std::string> Match(float start)
{
    std::vector<std::string> messages;
    // The run starts at (5, 1), facing field +x.
    Pose pose = {5.0f, 1.0f, 0.0f};
    const zoro::Vector3f still(0.0f, 0.0f, 0.0f);
    for (int k = 0; k < 300; ++k)
    {
        const float time = start + 0.02f * static_cast<float>(k);
        if (k == 200)
        {
            // The jump happens before this message's readings are built, so message 200 already
            // shows the new place.
            pose.x -= 10.0f;
        }
        // The ball's x rises 0.01 m per message and snaps back every 100 messages.
        const zoro::Vector2f ball(pose.x + 2.0f + 0.01f * static_cast<float>(k % 100), 0.5f);
        std::string extra;
        if (k % 2 == 0)
        {
            Sight sight;
            sight.landmarks = LandmarksInView(pose);
            sight.ballSeen = true;
            sight.ball = zoro::Vector3f(ball.x(), ball.y(), BallHeight);
            sight.robots.push_back(Robot{true, 9, zoro::Vector2f(pose.x + 3.0f, 2.0f)});
            sight.robots.push_back(Robot{false, 1, zoro::Vector2f(pose.x + 4.0f, -1.5f)});
            extra += See(pose, sight);
        }
        if (k % 5 == 0)
        {
            // Senders take turns from 1 to 11, each reporting itself at (-2 + sender, -3).
            const int sender = 1 + (k / 5) % 11;
            // The 0.006 keeps a float time just below a multiple of 0.02 from truncating one cycle
            // short; time 10.0 gives 10.006 / 0.02 = 500.3, so cycle 500.
            const long cycle = static_cast<long>((time + 0.006) / 0.02);
            extra += "(hear " + Number(time) + " 10.00 " +
                     Say(sender, cycle, zoro::Vector2f(-2.0f + sender, -3.0f), true, ball) + ")";
        }
        zoro::Vector3f gyro(0.5f, -0.3f, 1.0f);
        std::string message = Message(time, gyro, extra);
        if (k == 150)
        {
            // Message 150 is replaced whole: it has no game state, joints or hearing, only
            // non-finite gyroscope, ball and flag readings.
            message = "(time (now " + Number(time) +
                      "))(GYR (n torso) (rt nan inf -inf))(See (B (pol nan 10 inf)) (F1R (pol inf "
                      "0 0)))";
        }
        messages.push_back(message);
        // The drift of 0.002 m is applied after the message is built, so it shows from the next
        // message on.
        pose.x += 0.002f;
    }
    return messages;
}

} // namespace synthetic
