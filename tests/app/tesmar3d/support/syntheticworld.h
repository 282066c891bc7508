#pragma once
// A synthetic match for the world model: perception texts with exact vision readings of the
// landmarks, the ball and other players as seen from a known torso pose, with the head joints at
// 0 and no joint anchors, so that the model's torso-frame positions are the exact ones. The field
// is the fixture's: 30 by 20, goals 2.1 wide and 0.8 high.
#include <tesmar3d/agent/common.h>

#include <zoro/matrix.h>
#include <zoro/vector2.h>
#include <zoro/vector3.h>

#include <string>
#include <vector>

namespace synthetic
{

// The torso at (x, y, BodyWalkingHeight), upright, its forward (y) axis heading degrees from
// field +x.
struct Pose
{
    float x;       // m
    float y;       // m
    float heading; // degrees
};

// A robot seen in full; its lower arms lie 0.1 m either side of (x, y), so their mean is there.
struct Robot
{
    bool teammate;
    int id;
    zoro::Vector2f pos; // m, field frame
};

struct Sight
{
    std::vector<VisionObject> landmarks;
    bool ballSeen = false;
    zoro::Vector3f ball = zoro::Vector3f(0.0f, 0.0f, BallHeight); // m, field frame
    std::vector<Robot> robots;
};

// The torso's field pose: rotation and translation.
zoro::Matrix TorsoMatrix(const Pose& pose);
// A field point in the torso frame.
zoro::Vector3f ToTorso(const Pose& pose, const zoro::Vector3f& field);
// The field position of a flag or goal post.
zoro::Vector3f LandmarkPosition(VisionObject landmark);
// The landmarks within 60 degrees of the heading, in enumeration order.
std::vector<VisionObject> LandmarksInView(const Pose& pose);

// "(pol d theta phi)" of a torso-frame point.
std::string Polar(const zoro::Vector3f& local);
// "(See ...)" of what sight names, from pose.
std::string See(const Pose& pose, const Sight& sight);
// A teammate's say message: sender at self in cycle, seeing the ball at ball when it sees it.
std::string Say(int sender, long cycle, const zoro::Vector2f& self, bool seesBall,
                const zoro::Vector2f& ball);
// One perception message of uniform 7 on the left during play: time, game state, gyroscope
// (degrees/s, torso frame), both head joints at 0, then extra (vision, hearing) as given.
std::string Message(float time, const zoro::Vector3f& gyro, const std::string& extra);

// 300 messages from t = start on, one per cycle: vision every second message, a ball rolling
// across the view, a teammate speaking every fifth message in turn, one message with nan and inf
// in its gyroscope and ball readings, and the robot carried 10 m at message 200.
std::vector<std::string> Match(float start = 10.0f);

} // namespace synthetic
