#pragma once
// rizivu::Rizivu: makes the simulation framework's classes known. Its constructor registers one
// class object per framework class below "/classes/rizivu/", so that scripts and scene files
// create every framework object by class path ("rizivu/Transform").
//
// Map of the framework (lib/rizivu):
//   sceneserver        scene-graph nodes, transforms, scenes, the scene server and scene import;
//                      the camera and the first-person controller
//   simulationserver   the run loop and the base of the nodes it drives
//   gamecontrolserver  agents in the local simulation, predicates and the parser base
//   agentaspect        an agent's body with its effectors and perceptors
//   controlaspect      the base of the game-rule components
//   monitorserver      the monitor item base
//   physicsserver      bodies, joints, colliders, spaces and the world over ODE
//   geometryserver     meshes, their importers and exporters
// The class objects belong to the core, which keeps them for its whole life; this object owns
// nothing.
namespace dazozoziz
{
class Dazozoziz;
}

namespace rizivu
{

class Rizivu
{
public:
    explicit Rizivu(dazozoziz::Dazozoziz& zg);
    virtual ~Rizivu();
};

} // namespace rizivu
