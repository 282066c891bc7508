#pragma once
// A team model beside a world model, as the agent's start-up builds them: the class registered
// in the agent's class namespace and the node linked at "/sys/server/tesmar1/oppmodel" after the
// world model. The world model's field settings are read and its side is the left, so that
// formations and queries see a standard field; tests set the world model's public members.
#include "worldmodelfixture.h"

#include <tesmar3d/agent/oppmodel.h>

#include <boost/shared_ptr.hpp>

#include <string>

class OppModelFixture : public WorldModelFixture
{
protected:
    OppModelFixture();

    // A new team model, linked at path.
    boost::shared_ptr<OppModel> LinkOppModel(const std::string& path);

    void SetBall(float x, float y);
    // Both positions of a player: its field position rp and its torso-frame position lp.
    void SetTeammate(int n, const zoro::Vector3f& rp, const zoro::Vector3f& lp);
    void SetOpponent(int n, const zoro::Vector3f& rp, const zoro::Vector3f& lp);

    boost::shared_ptr<OppModel> mOpp;
};
