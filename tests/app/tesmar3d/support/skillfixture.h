#pragma once
// The agent node "/sys/server/tesmar1" as the start-up builds it for the skills: "worldmodel",
// "oppmodel", "kinematics" and "trajectory", with every skill class registered in the agent's
// class namespace (the bases "Action" and "Walk" at the class root).
// Tests link a skill below it, set the world model's public state and run whole skill cycles.
#include "worldmodelfixture.h"

#include <tesmar3d/skill/action.h>

#include <boost/pointer_cast.hpp>
#include <boost/shared_ptr.hpp>

#include <initializer_list>
#include <map>
#include <string>

class SkillFixture : public WorldModelFixture
{
protected:
    SkillFixture();

    // The agent node path of agent n, "/sys/server/tesmar<n>".
    static std::string AgentPath(int n);
    // A new node of class (bare name) at the agent node path + "/" + name.
    boost::shared_ptr<dazozoziz::Leaf> LinkNode(const std::string& className,
                                                const std::string& name, int agent = 1);
    template <class T> boost::shared_ptr<T> LinkSkill(const std::string& className)
    {
        return boost::dynamic_pointer_cast<T>(LinkNode(className, className + "Node"));
    }

    void SetJoint(JointID id, float angle);
    // Angles 1, 2, 3 and 4 cycles ago of one joint; the history of the others stays 0.
    void SetHistory(JointID id, std::initializer_list<float> angles);
    // The torso turned about x so that the model reports exactly degrees about axis 0.
    void SetTorsoRotationX(float degrees);
    // Vision: the first n landmarks in view, the ball at theta, phi (degrees) or unseen.
    void SeeLandmarks(int n);
    void SeeBall(double theta, double phi);

    // StartCycle, Execute, EndCycle.
    static std::string Cycle(Action& skill);
    // name -> value text of every element of a command. Fails the test unless the text is exactly
    // the 22 elements in order, each with one finite number.
    static std::map<std::string, std::string> Elements(const std::string& command);
};
