/*
 * Builds a team model beside the world model. It registers the OppModel class under the team-name
 * namespace and links the model. It then places the world model on the left side as player 1; the
 * setters write the world model's public state directly.
 */
#include "oppmodelfixture.h"

#include <tesmar3d/agent/common.h>

#include <dazozoziz/corecontext.h>

#include <boost/pointer_cast.hpp>

OppModelFixture::OppModelFixture()
{
    mCore->RegisterClassObject(new Class_OppModel(), gTeamName + "/");
    mOpp = LinkOppModel(gServerPath + gTeamName + "1/oppmodel");
    mModel->UpdatePlayFieldSettings();
    mModel->mGameState.team_index = TI_LEFT;
    mModel->mGameState.unum = 1;
}

boost::shared_ptr<OppModel> OppModelFixture::LinkOppModel(const std::string& path)
{
    boost::shared_ptr<OppModel> model = boost::dynamic_pointer_cast<OppModel>(
        mCore->CreateContext()->New(gTeamName + "/OppModel", path));
    EXPECT_TRUE(model) << "no team model at " << path;
    return model;
}

void OppModelFixture::SetBall(float x, float y)
{
    mModel->mBallState.rp = zoro::Vector3f(x, y, BallHeight);
}

void OppModelFixture::SetTeammate(int n, const zoro::Vector3f& rp, const zoro::Vector3f& lp)
{
    mModel->mPlayerStateMap[n - 1].rp = rp;
    mModel->mPlayerStateMap[n - 1].lp = lp;
}

void OppModelFixture::SetOpponent(int n, const zoro::Vector3f& rp, const zoro::Vector3f& lp)
{
    // Opponents come after the teammates in mPlayerStateMap: opponent 1 is at index 11, while
    // teammate n is at n - 1.
    mModel->mPlayerStateMap[n + 10].rp = rp;
    mModel->mPlayerStateMap[n + 10].lp = lp;
}
