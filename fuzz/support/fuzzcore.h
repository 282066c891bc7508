#pragma once
// The harness of the targets that run a framework core. It owns the fuzzer's set-up hook, so that
// the interpreter takes its stack base from the outermost frame a target gets, above every later
// call of the fuzzer, and is started before the first input; the target's own set-up runs after.
#include <dazozoziz/core.h>

#include <boost/shared_ptr.hpp>

namespace fuzzcore
{

// Defined by each target: what it builds once, with the interpreter running.
void SetUp();

// A constructed core that writes no log, since the fuzzer's output would drown in warnings. The
// core installs its crash handler; the handlers in place before are restored, so that the
// fuzzer's reporting stays in charge.
boost::shared_ptr<dazozoziz::Core> MakeQuietCore();

} // namespace fuzzcore
