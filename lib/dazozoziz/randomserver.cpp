/*
 * Seeds the process-wide engine and wraps the draws as script functions, which Class_RandomServer
 * registers on the class. Each wrapper demands an exact argument count, reads its arguments
 * through ParameterList, and answers a bad call with GCValue false or 0.0 instead of drawing, so a
 * rejected call consumes nothing from the stream.
 */
#include <dazozoziz/randomserver.h>

#include <dazozoziz/gcvalue.h>
#include <dazozoziz/parameterlist.h>

#include <cmath>
#include <sys/time.h>

namespace dazozoziz
{

void RandomServer::Seed(result_type seed)
{
    // The time-based seed lies in [0, 999999] and can itself come out 0, which then reaches the
    // engine as given.
    if (seed == 0)
    {
        timeval now;
        gettimeofday(&now, nullptr);
        seed = static_cast<result_type>(now.tv_usec);
    }
    zoro::RandomEngine::instance(seed);
}

namespace
{

// Reads count finite floats; false when the count differs or one is missing or not finite.
bool ReadFloats(const ParameterList& parameter, int count, float* values)
{
    if (parameter.GetSize() != count)
    {
        return false;
    }
    ParameterList::TVector::const_iterator i = parameter.begin();
    for (int n = 0; n < count; ++n)
    {
        // Each value may be a float, double, int or numeric text; nan or inf, even given as text,
        // rejects the whole call.
        if (!parameter.AdvanceValue(i, values[n]) || !std::isfinite(values[n]))
        {
            return false;
        }
    }
    return true;
}

// A negative integer wraps modulo 2^32.
GCValue seed(RandomServer* server, const ParameterList& parameter)
{
    unsigned int value = 0;
    ParameterList::TVector::const_iterator i = parameter.begin();
    // Exactly one argument: an int, unsigned int or numeric text; a stored float is refused, while
    // the text "1.5" seeds with 1.
    if (parameter.GetSize() != 1 || !parameter.AdvanceValue(i, value))
    {
        return GCValue(false);
    }
    server->Seed(value);
    return GCValue(true);
}

GCValue uniformRND(RandomServer* server, const ParameterList& parameter)
{
    float bounds[2];
    if (!ReadFloats(parameter, 2, bounds))
    {
        return GCValue(0.0f);
    }
    return GCValue(server->GetUniformRandom<float>(bounds[0], bounds[1]));
}

GCValue normalRND(RandomServer* server, const ParameterList& parameter)
{
    float moments[2];
    if (!ReadFloats(parameter, 2, moments))
    {
        return GCValue(0.0f);
    }
    return GCValue(server->GetNormalRandom<float>(moments[0], moments[1]));
}

GCValue exponentialRND(RandomServer* server, const ParameterList& parameter)
{
    float lambda = 0.0f;
    if (!ReadFloats(parameter, 1, &lambda))
    {
        return GCValue(0.0f);
    }
    return GCValue(server->GetExponentialRandom<float>(lambda));
}

} // namespace

void Class_RandomServer::DefineClass()
{
    DefineBaseClass("dazozoziz/Node");
    DefineFunction<&seed>("seed");
    DefineFunction<&uniformRND>("uniformRND");
    DefineFunction<&normalRND>("normalRND");
    DefineFunction<&exponentialRND>("exponentialRND");
}

} // namespace dazozoziz
