// Arbitrary bytes as perception messages, one per line: a freshly linked world model with the field
// settings of a standard field runs one whole update on each, the localisation and the tracking
// included, so that a sequence reaches the filters' steps. Whatever the text, the updates must
// neither crash nor leave the latched game state or the seen flags outside their ranges.
#include "../support/fuzzcore.h"
#include "worldmodelsetup.h"

#include <dazozoziz/core.h>
#include <tesmar3d/agent/worldmodel.h>

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{

boost::shared_ptr<dazozoziz::Core>* gCore = nullptr;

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
    if (!worldmodelsetup::Prepare(**gCore))
    {
        std::abort();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const boost::shared_ptr<WorldModel> model =
        worldmodelsetup::LinkModel(**gCore, worldmodelsetup::ModelPath());
    if (!model)
    {
        std::abort();
    }
    model->UpdatePlayFieldSettings();
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::size_t begin = 0;
    while (begin <= input.size())
    {
        std::size_t end = input.find('\n', begin);
        if (end == std::string::npos)
        {
            end = input.size();
        }
        model->Update(input.substr(begin, end - begin));
        CheckModel(*model);
        begin = end + 1;
    }
    model->Unlink();
    return 0;
}
