#pragma once
// Test-only classes for the scene importer: a transform whose "record" calls are deferred and
// that notes them with its state at the time, and a class named Body that competes with the
// framework's by bare name.
#include <dazozoziz/classobject.h>
#include <rizivu/sceneserver/basenode.h>
#include <rizivu/sceneserver/transform.h>

#include <string>
#include <vector>

namespace importertest
{

// "link" when a recorder is linked; "<name> <x> <y> <z>:<arguments joined by ,>" for each call of
// "record", with the recorder's name and position when the call runs.
std::vector<std::string>& Journal();

class Recorder : public rizivu::Transform
{
public:
    void OnLink() override;
};

DECLARE_CLASS(Recorder);

class Body : public rizivu::BaseNode
{
};

DECLARE_CLASS(Body);

} // namespace importertest
