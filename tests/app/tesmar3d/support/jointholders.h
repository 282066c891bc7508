#pragma once
// The robot's 22 hinge joints by the node that holds each and the two parts it joins, as the
// world model reads its joint anchors from the local robot. The training server names the upper
// arms' nodes for the elbows.
#include <tesmar3d/agent/common.h>

struct JointHolder
{
    JointID id;
    const char* holder; // the node that holds the joint
    const char* partA;
    const char* partB;
};

inline constexpr JointHolder kJointHolders[] = {
    {JID_HEAD_2, "head", "head", "neck"},
    {JID_HEAD_1, "neck", "neck", "body"},
    {JID_LARM_1, "lshoulder", "body", "lshoulder"},
    {JID_RARM_1, "rshoulder", "body", "rshoulder"},
    {JID_LARM_2, "lupperarm", "lshoulder", "lupperarm"},
    {JID_RARM_2, "rupperarm", "rshoulder", "rupperarm"},
    {JID_LARM_3, "lupperarm", "lupperarm", "lupperarm"},
    {JID_RARM_3, "rupperarm", "rupperarm", "rupperarm"},
    {JID_LARM_4, "llowerarm", "lupperarm", "llowerarm"},
    {JID_RARM_4, "rlowerarm", "rupperarm", "rlowerarm"},
    {JID_LLEG_1, "lhip1", "body", "lhip1"},
    {JID_RLEG_1, "rhip1", "body", "rhip1"},
    {JID_LLEG_2, "lhip2", "lhip1", "lhip2"},
    {JID_RLEG_2, "rhip2", "rhip1", "rhip2"},
    {JID_LLEG_3, "lthigh", "lhip2", "lthigh"},
    {JID_RLEG_3, "rthigh", "rhip2", "rthigh"},
    {JID_LLEG_4, "lshank", "lthigh", "lshank"},
    {JID_RLEG_4, "rshank", "rthigh", "rshank"},
    {JID_LLEG_5, "lankle", "lshank", "lankle"},
    {JID_RLEG_5, "rankle", "rshank", "rankle"},
    {JID_LLEG_6, "lfoot", "lankle", "lfoot"},
    {JID_RLEG_6, "rfoot", "rankle", "rfoot"},
};
