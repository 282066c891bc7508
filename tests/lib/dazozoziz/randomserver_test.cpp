/*
 * Drives the random server both through the script handle $random and through its C++ methods, and
 * checks draws against the reference MT19937 sequence for seed 5489. The fixture binds $random and
 * fetches the same server from the core; Draw evaluates one call on $random and returns the Float
 * it yields. Most tests reseed first, because every kind of draw advances one shared engine and
 * each check depends on where the stream starts.
 */
#include "scripttestsupport.h"

#include <dazozoziz/core.h>
#include <dazozoziz/gcvalue.h>
#include <dazozoziz/randomserver.h>

#include <zoro/randomengine.h>
#include <zoro/uniformrng.h>

#include <gtest/gtest.h>

#include <boost/pointer_cast.hpp>
#include <boost/shared_ptr.hpp>

#include <ruby.h>
#include <string>

namespace
{

using dazozoziz::GCValue;
using dazozoziz::RandomServer;

// The first two outputs of the reference MT19937 for seed 5489, over 2^32.
const double kFirst = 0.8147236704826355;
const double kSecond = 0.13547700643539429;

class RandomServerTest : public scripttest::ScriptFixture
{
protected:
    RandomServerTest()
    {
        Eval("$random = get('/sys/server/random')");
        server = boost::dynamic_pointer_cast<RandomServer>(core->Get("/sys/server/random"));
    }

    double Draw(const std::string& call)
    {
        const VALUE value = Eval("$random." + call).Get();
        EXPECT_TRUE(RB_FLOAT_TYPE_P(value)) << call;
        // A non-Float result gives -1.0 rather than reading its bits as a double.
        return RB_FLOAT_TYPE_P(value) ? RFLOAT_VALUE(value) : -1.0;
    }

    boost::shared_ptr<RandomServer> server;
};

// Must stay the first test: it needs the engine as a fresh process has it. (Under CTest every
// test runs in a process of its own.)
TEST_F(RandomServerTest, FreshProcessDrawsTheReferenceSequence)
{
    EXPECT_EQ(Draw("uniformRND(0.0, 1.0)"), kFirst);
    EXPECT_EQ(Draw("uniformRND(0.0, 1.0)"), kSecond);
}

TEST_F(RandomServerTest, SeedingRepeatsTheStream)
{
    EXPECT_EQ(Eval("$random.seed(5489)").Get(), Qtrue);
    EXPECT_EQ(Draw("uniformRND(0.0, 1.0)"), kFirst);
    EXPECT_EQ(Draw("uniformRND(0.0, 1.0)"), kSecond);

    Eval("$random.seed(7)");
    const double first = Draw("uniformRND(-2.0, 2.0)");
    const double second = Draw("uniformRND(-2.0, 2.0)");
    EXPECT_NE(first, second);
    Eval("$random.seed(7)");
    EXPECT_EQ(Draw("uniformRND(-2.0, 2.0)"), first);
    EXPECT_EQ(Draw("uniformRND(-2.0, 2.0)"), second);

    // A negative seed wraps modulo 2^32.
    Eval("$random.seed(-1)");
    const double wrapped = Draw("uniformRND(0.0, 1.0)");
    // Seeds the engine with 2^32 - 1 directly, outside the script; the draw must repeat the one
    // after seed(-1).
    zoro::RandomEngine::instance(4294967295u);
    EXPECT_EQ(Draw("uniformRND(0.0, 1.0)"), wrapped);
}

TEST_F(RandomServerTest, DistributionsFollowTheirFormulas)
{
    struct Case
    {
        const char* call;
        double expected;
    };
    // normalRND(10, 2) is 10 + 2 times 0.2134361, a negative sigma mirrors the draw,
    // exponentialRND(1.0) is -ln(1 - kFirst), about 1.685907, and a parameter of 2 halves it.
    const Case cases[] = {
        {"normalRND(0.0, 1.0)", 0.2134361},   {"normalRND(10, 2)", 10.4268722},
        {"normalRND(0.0, -1.0)", -0.2134361}, {"exponentialRND(1.0)", 1.685907},
        {"exponentialRND(2)", 0.8429535},     {"uniformRND(1, 3)", 1.0 + 2.0 * kFirst},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.call);
        Eval("$random.seed(5489)");
        EXPECT_NEAR(Draw(c.call), c.expected, 1e-6);
    }
    // A normal draw takes two outputs, an exponential one.
    Eval("$random.seed(5489); $random.normalRND(0.0, 1.0)");
    EXPECT_NE(Draw("uniformRND(0.0, 1.0)"), kSecond);
    Eval("$random.seed(5489); $random.exponentialRND(1.0)");
    EXPECT_EQ(Draw("uniformRND(0.0, 1.0)"), kSecond);
}

// None of these draws: the stream is where the seed left it.
TEST_F(RandomServerTest, BadArgumentsDrawNothing)
{
    struct Case
    {
        const char* call;
        VALUE expected;
    };
    // An empty or reversed range gives its first bound, and the too-wide one its first bound
    // rounded to float; the other draw errors give 0.0. seed gives false for a missing or
    // fractional argument and nil for one beyond 32 bits.
    const Case cases[] = {
        {"uniformRND(1.0)", DBL2NUM(0.0)},
        {"uniformRND(1.0, 1.0)", DBL2NUM(1.0)},
        {"uniformRND(2.0, 1.0)", DBL2NUM(2.0)},
        {"uniformRND(-3e38, 3e38)", DBL2NUM(static_cast<double>(-3e38f))},
        {"uniformRND(Float::NAN, 1.0)", DBL2NUM(0.0)},
        {"uniformRND(0.0, Float::INFINITY)", DBL2NUM(0.0)},
        {"uniformRND(nil, 1.0)", DBL2NUM(0.0)},
        {"normalRND(0.0)", DBL2NUM(0.0)},
        {"normalRND(0.0, 1e40)", DBL2NUM(0.0)},
        {"exponentialRND(0.0)", DBL2NUM(0.0)},
        {"exponentialRND(-1.0)", DBL2NUM(0.0)},
        {"exponentialRND(1.0, 2.0)", DBL2NUM(0.0)},
        {"seed()", Qfalse},
        {"seed(1.5)", Qfalse},
        {"seed(2**40)", Qnil},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.call);
        Eval("$random.seed(5489)");
        GCValue value;
        // Printed errors are captured so they stay out of the test output; Eval writes the result
        // into value.
        Stdout([&] { script->Eval("$random." + std::string(c.call), value); });
        std::string got = "(no number)";
        value.GetString(got);
        // rb_equal compares Floats by value and false or nil as themselves.
        EXPECT_TRUE(RTEST(rb_equal(value.Get(), c.expected))) << got;
        // The stream must still start at the first output, so the call drew nothing.
        EXPECT_EQ(Draw("uniformRND(0.0, 1.0)"), kFirst);
    }
}

// Script draws, server draws and generators in the code all advance the one engine.
TEST_F(RandomServerTest, EveryDrawComesFromTheOneEngine)
{
    server->Seed(5489);
    zoro::UniformRNG<double> generator(0.0, 1.0);
    // 3499211612 / 2^32 is kFirst, so the generator took the first output and the script draw gets
    // the second.
    EXPECT_EQ(generator(), 3499211612.0 / 4294967296.0);
    EXPECT_EQ(Draw("uniformRND(0.0, 1.0)"), kSecond);

    server->Seed(5489);
    EXPECT_EQ(server->GetUniformRandom<double>(0.0, 1.0), 3499211612.0 / 4294967296.0);
    // The float overload takes the next output, kSecond rounded to float.
    EXPECT_EQ(server->GetUniformRandom<float>(0.0f, 1.0f), static_cast<float>(kSecond));
    server->Seed(5489);
    EXPECT_NEAR(server->GetNormalRandom<double>(0.0, 1.0), 0.2134361, 1e-6);
    server->Seed(5489);
    EXPECT_NEAR(server->GetExponentialRandom<double>(1.0), 1.685907, 1e-6);
    server->Seed(5489);
    EXPECT_NEAR(server->GetExponentialRandom<float>(1.0f), 1.685907f, 1e-5f);
}

TEST_F(RandomServerTest, ClassObject)
{
    EXPECT_EQ(server->GetClass()->GetName(), "RandomServer");
    EXPECT_TRUE(server->GetClass()->SupportsClass("Node"));
    EXPECT_FALSE(server->IsLeaf());
}

} // namespace
