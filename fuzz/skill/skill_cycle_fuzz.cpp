// Bytes become what the skills read from the world model: the 22 joint angles and four older
// readings of each, the torso's pose, the time, the ball's and the landmarks' vision, the foot
// forces and the block's number; each number is NaN, +-inf, +-1e30, 0, a small fixed-point angle
// or raw float bits. One cycle of the getting-up, keeping-position, block and kicking skills then
// runs, and each command must be the 22 joint elements in order, each with one finite number. The
// skills keep their state from input to input, so the kicks reach their later phases.
#include "../support/fuzzcore.h"

#include <tesmar3d/agent/oppmodel.h>
#include <tesmar3d/agent/worldmodel.h>
#include <tesmar3d/skill/block.h>
#include <tesmar3d/skill/getup.h>
#include <tesmar3d/skill/keeppos.h>
#include <tesmar3d/skill/kick.h>
#if TESMAR_HAS_KICKOFF
#include <tesmar3d/skill/kickoff.h>
#endif
#include <tesmar3d/skill/shoot.h>
#include <tesmar3d/utils/kinematics.h>

#include <dazozoziz/core.h>
#include <dazozoziz/corecontext.h>
#include <sexpparser/sexpparser.h>

#include <boost/any.hpp>
#include <boost/pointer_cast.hpp>
#include <boost/shared_ptr.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace
{

// A skill and the parameter type it takes: a float, or an int that names the kicking foot.
struct Skill
{
    // Created in SetUp and kept for the whole run, so a skill's internal state carries over from
    // one input to the next.
    boost::shared_ptr<Action> action;
    // Picks what SetParam gets: true passes the signed foot byte as an int, false passes the
    // decoded block number as a float.
    bool takesInt;
};

// Allocated once in SetUp and never freed; holding the core keeps every object made through it
// alive across inputs.
struct Fixture
{
    boost::shared_ptr<dazozoziz::Core> core;
    boost::shared_ptr<WorldModel> model;
    // Filled in the order of SetUp's list, and each input runs the skills in that same order.
    std::vector<Skill> skills;
};

Fixture* gFixture = nullptr;

// Every read succeeds, because bytes past the end read as 0. Since 0 % 8 selects NaN, an empty
// input decodes every number as NaN.
class Reader
{
public:
    Reader(const std::uint8_t* data, std::size_t size) : mData(data), mSize(size), mPos(0) {}

    std::uint8_t Byte() { return mPos < mSize ? mData[mPos++] : 0; }

    float Number()
    {
        // The low three bits pick the kind. For example, byte 14 gives 6, a fixed-point angle, and
        // byte 7 gives raw float bits.
        switch (Byte() % 8)
        {
        case 0:
            return std::numeric_limits<float>::quiet_NaN();
        case 1:
            return std::numeric_limits<float>::infinity();
        case 2:
            return -std::numeric_limits<float>::infinity();
        case 3:
            return 1e30f;
        case 4:
            return -1e30f;
        case 5:
            return 0.0f;
        case 6:
            return Angle();
        default:
            return Raw();
        }
    }

private:
    // In [-327.68, 327.67] degrees, steps of 0.01.
    float Angle()
    {
        // The two bytes are joined into a signed 16-bit value. For example, 0xFF9C is -100, which
        // becomes -1.00.
        const std::int16_t value =
            static_cast<std::int16_t>(static_cast<std::uint16_t>(Byte() << 8 | Byte()));
        return value / 100.0f;
    }

    float Raw()
    {
        // The four bytes are copied as they are, so any float bit pattern can come out, including
        // NaNs with payloads and denormals.
        std::uint8_t bytes[4] = {Byte(), Byte(), Byte(), Byte()};
        float value = 0.0f;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }

    const std::uint8_t* mData;
    std::size_t mSize;
    std::size_t mPos;
};

// The only order the command may list the joints in. RequireCommand expects exactly these 22
// names, one after another.
const char* const kNames[] = {"lle1", "rle1", "lle2", "rle2", "lle3", "rle3", "lle4", "rle4",
                              "lle5", "rle5", "lle6", "rle6", "lae1", "rae1", "lae2", "rae2",
                              "lae3", "rae3", "lae4", "rae4", "he2",  "he1"};

// The command grammar: "(" name " " finite number ")" for the 22 joints in order, nothing else.
void RequireCommand(const std::string& command)
{
    // Each element must start exactly at pos, so any space or text between elements fails the
    // compare below.
    std::size_t pos = 0;
    for (const char* name : kNames)
    {
        const std::string head = std::string("(") + name + " ";
        if (command.compare(pos, head.size(), head) != 0)
        {
            std::abort();
        }
        pos += head.size();
        const std::size_t close = command.find(')', pos);
        // A close right after the name is an empty value, as in "(lle1 )", and is rejected.
        if (close == std::string::npos || close == pos)
        {
            std::abort();
        }
        const std::string value = command.substr(pos, close - pos);
        char* end = nullptr;
        // strtod must use the whole value. The character check also rejects what strtod would
        // still accept, such as a leading space, "inf" or hex forms with 'x' or 'p'.
        const double number = std::strtod(value.c_str(), &end);
        if (*end != '\0' || !std::isfinite(number) ||
            value.find_first_not_of("-0123456789.e+") != std::string::npos)
        {
            std::abort();
        }
        pos = close + 1;
    }
    // Anything after the 22nd element, even a newline, is rejected.
    if (pos != command.size())
    {
        std::abort();
    }
}

// Fields are read in a fixed order, so the same bytes always land in the same fields. Every field
// is written again on each input.
void ReadWorld(Reader& in, WorldModel& model)
{
    model.mSimTime = in.Number();
    // Five entries: index 0 keeps its default, and indices 1 to 4 take the older readings of each
    // joint.
    model.JSVector.assign(5, THingeJointSenseMap());
    for (int id = 1; id <= JOINT_NUM; ++id)
    {
        model.mHingeJointSenseMap[static_cast<JointID>(id)].angle = in.Number();
        for (int k = 1; k <= 4; ++k)
        {
            model.JSVector[k][static_cast<JointID>(id)].angle = in.Number();
        }
    }
    zoro::Matrix torso;
    torso.Identity();
    torso.RotateZ(in.Number());
    torso.RotateX(in.Number());
    torso.RotateY(in.Number());
    model.mRobotPartMatrixMap[PART_BODY] = torso;
    const std::uint8_t seen = in.Byte();
    for (int vo = FLAG_1_L; vo <= BALL; ++vo)
    {
        model.vo_loc_num[vo] = (seen >> vo) & 1;
    }
    // The ball's flag from the loop above is overwritten by the low bit of the next byte.
    model.vo_loc_num[BALL] = in.Byte() & 1;
    model.mVisionSenseMap[BALL].theta = in.Number();
    model.mVisionSenseMap[BALL].phi = in.Number();
    for (float& force : model.mForceStand)
    {
        force = in.Number();
    }
    // Only the vertical component of each foot force comes from the input.
    model.mLFForce = zoro::Vector3f(0.0f, 0.0f, in.Number());
    model.mRFForce = zoro::Vector3f(0.0f, 0.0f, in.Number());
}

} // namespace

void fuzzcore::SetUp()
{
    gFixture = new Fixture();
    boost::shared_ptr<dazozoziz::Core>& core = gFixture->core;
    core = fuzzcore::MakeQuietCore();
    // Skill classes and the model classes are registered under the team's namespace. SexpParser
    // and Action are registered without one.
    const std::string ns = gTeamName + "/";
    core->RegisterClassObject(new Class_SexpParser(), "");
    core->RegisterClassObject(new Class_Action(), "");
    core->RegisterClassObject(new Class_WorldModel(), ns);
    core->RegisterClassObject(new Class_OppModel(), ns);
    core->RegisterClassObject(new Class_Kinematics(), ns);
    core->RegisterClassObject(new Class_GetUp(), ns);
    core->RegisterClassObject(new Class_KeepPos(), ns);
    core->RegisterClassObject(new Class_Block(), ns);
    core->RegisterClassObject(new Class_Kick(), ns);
#if TESMAR_HAS_KICKOFF
    core->RegisterClassObject(new Class_Kickoff(), ns);
#endif
    core->RegisterClassObject(new Class_Shoot(), ns);
    // The model, opponent model and kinematics objects are created under the agent's path before
    // any skill is.
    const boost::shared_ptr<dazozoziz::CoreContext> context = core->CreateContext();
    const std::string agent = gServerPath + gTeamName + "1/";
    gFixture->model = boost::dynamic_pointer_cast<WorldModel>(
        context->New(ns + "WorldModel", agent + "worldmodel"));
    context->New(ns + "OppModel", agent + "oppmodel");
    context->New(ns + "Kinematics", agent + "kinematics");
    // The bool marks skills whose parameter is the kicking foot as an int. Kickoff is included
    // only when built with it.
    const std::pair<const char*, bool> skills[] = {
        {"GetUp", false}, {"KeepPos", false}, {"Block", false}, {"Kick", true},
#if TESMAR_HAS_KICKOFF
        {"Kickoff", true},
#endif
        {"Shoot", true}};
    for (const std::pair<const char*, bool>& skill : skills)
    {
        const boost::shared_ptr<Action> action = boost::dynamic_pointer_cast<Action>(
            context->New(ns + skill.first, agent + skill.first));
        if (!action)
        {
            std::abort();
        }
        gFixture->skills.push_back(Skill{action, skill.second});
    }
    // The model is checked only after the skills exist, so a failed cast still aborts SetUp before
    // any input runs.
    if (!gFixture->model)
    {
        std::abort();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Reader in(data, size);
    ReadWorld(in, *gFixture->model);
    // Only when bit 0 is set do the skills get a new parameter. Otherwise they carry on from the
    // state left by earlier inputs.
    const std::uint8_t restart = in.Byte();
    const float block = in.Number();
    // The byte is read as signed, so 0xFF gives foot -1.
    const int foot = static_cast<std::int8_t>(in.Byte());
    for (const Skill& skill : gFixture->skills)
    {
        if (restart & 1)
        {
            skill.action->SetParam(skill.takesInt ? boost::any(foot) : boost::any(block));
        }
        // Each skill gets StartCycle, Execute and EndCycle in that order, and the string EndCycle
        // returns must pass the command check.
        skill.action->StartCycle();
        skill.action->Execute();
        RequireCommand(skill.action->EndCycle());
    }
    return 0;
}
