/*
 * Registers the classes, defines the Soccer module in the script interpreter and creates the world
 * model node by its class path. Prepare must run before LinkModel, because LinkModel's class path
 * only resolves once Prepare has registered the class. LinkModel's cast yields an empty pointer
 * when the created node is not a WorldModel.
 */
#include "worldmodelsetup.h"

#include <tesmar3d/agent/common.h>

#include <dazozoziz/corecontext.h>
#include <dazozoziz/scriptserver.h>
#include <sexpparser/sexpparser.h>

#include <boost/pointer_cast.hpp>

namespace worldmodelsetup
{

const char* const kFieldVariables = R"(
    Object.send(:remove_const, :Soccer) if Object.const_defined?(:Soccer, false)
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

bool Prepare(dazozoziz::Core& core)
{
    // The parser goes under the empty namespace so that its bare class path resolves. The model
    // goes under gTeamName plus "/", which is exactly the prefix LinkModel uses with
    // "/WorldModel".
    core.RegisterClassObject(new Class_SexpParser(), "");
    core.RegisterClassObject(new Class_WorldModel(), gTeamName + "/");
    return core.GetScriptServer()->Eval(kFieldVariables);
}

boost::shared_ptr<WorldModel> LinkModel(dazozoziz::Core& core, const std::string& path)
{
    return boost::dynamic_pointer_cast<WorldModel>(
        core.CreateContext()->New(gTeamName + "/WorldModel", path));
}

std::string ModelPath()
{
    // The three parts join with no separator, so the first agent's number follows the team name
    // directly and gServerPath supplies the leading path.
    return gServerPath + gTeamName + "1/worldmodel";
}

} // namespace worldmodelsetup
