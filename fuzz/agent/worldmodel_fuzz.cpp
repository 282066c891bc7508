// Arbitrary bytes as one perception message: a freshly linked world model with the field settings
// of a standard field runs one update on them. Whatever the text, the update must neither crash
// nor leave the latched game state or the seen flags outside their ranges.
#include "../support/fuzzcore.h"

#include <dazozoziz/core.h>
#include <dazozoziz/corecontext.h>
#include <dazozoziz/scriptserver.h>
#include <sexpparser/sexpparser.h>
#include <tesmar3d/agent/common.h>
#include <tesmar3d/agent/worldmodel.h>

#include <boost/pointer_cast.hpp>
#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{

boost::shared_ptr<dazozoziz::Core>* gCore = nullptr;

const char* const kFieldVariables = R"(
    module Soccer
      def self.FieldLength; 30.0; end
      def self.FieldWidth; 20.0; end
      def self.GoalWidth; 2.1; end
      def self.GoalDepth; 0.6; end
      def self.GoalHeight; 0.8; end
      def self.PenaltyLength; 1.8; end
      def self.PenaltyWidth; 3.9; end
    end
)";

void CheckModel(const WorldModel& model)
{
    const bool valid =
        model.GetUnum() >= 0 && model.GetUnum() <= 11 && model.mGameState.team_index >= TI_NONE &&
        model.mGameState.team_index <= TI_RIGHT && model.mGameState.play_mode >= PM_BeforeKickOff &&
        model.mGameState.play_mode <= PM_NONE && model.hearRobot >= 0 && model.hearRobot <= 11;
    if (!valid)
    {
        std::abort();
    }
    for (int seen : model.vo_loc_num)
    {
        if (seen != 0 && seen != 1)
        {
            std::abort();
        }
    }
}

} // namespace

void fuzzcore::SetUp()
{
    gCore = new boost::shared_ptr<dazozoziz::Core>(fuzzcore::MakeQuietCore());
    dazozoziz::Core& core = **gCore;
    core.RegisterClassObject(new Class_SexpParser(), "");
    core.RegisterClassObject(new Class_WorldModel(), gTeamName + "/");
    if (!core.GetScriptServer()->Eval(kFieldVariables))
    {
        std::abort();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const boost::shared_ptr<WorldModel> model =
        boost::dynamic_pointer_cast<WorldModel>((*gCore)->CreateContext()->New(
            gTeamName + "/WorldModel", gServerPath + gTeamName + "1/worldmodel"));
    if (!model)
    {
        std::abort();
    }
    model->UpdatePlayFieldSettings();
    model->Update(std::string(reinterpret_cast<const char*>(data), size));
    CheckModel(*model);
    model->Unlink();
    return 0;
}
