/*
 * Tests GCValue, a holder of interpreter values that registers heap values with the garbage
 * collector and converts them to C++ ints, floats, bools and strings. Each test starts the
 * embedded interpreter in SetUp and evaluates script text to get values. It then checks
 * conversions, the registration count, survival across collections, and what a second interpreter
 * start leaves unchanged. The death test needs a process where the interpreter was never started.
 */
#include <dazozoziz/gcvalue.h>
#include <dazozoziz/rubywrapper.h>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <string>
#include <vector>

namespace
{

using dazozoziz::GCValue;

class GCValueTest : public testing::Test
{
protected:
    void SetUp() override { dazozoziz::RbStartInterpreter(); }

    static VALUE Eval(const std::string& text)
    {
        int error = 0;
        // The protected form turns a raised exception into a non-zero error instead of unwinding
        // through C++.
        const VALUE value = rb_eval_string_protect(text.c_str(), &error);
        EXPECT_EQ(error, 0) << text;
        return value;
    }

    // A full mark with an immediate sweep frees unreferenced objects now, so a value the holder
    // failed to keep alive is gone before it is read.
    static void CollectGarbage() { Eval("GC.start(full_mark: true, immediate_sweep: true)"); }
};

// An empty field means that read must fail.
struct ReadCase
{
    const char* script;
    std::optional<int> asInt;
    std::optional<float> asFloat;
    std::optional<bool> asBool;
    std::optional<std::string> asString;
};

// Every read either succeeds with the expected value or fails and leaves the out-value alone.
TEST_F(GCValueTest, ReadsConvertOnlyTheKindsTheyAccept)
{
    const std::nullopt_t no = std::nullopt;
    // Int reads truncate toward zero (-2.9 gives -2) and fail past the int range (2147483648.0);
    // Integers too big for a float and Floats too big (1e300) fail float reads; Float strings
    // carry six significant digits, 3100.0 as "3100"; large Integers give no string; a string
    // stops at its NUL; bools come only from true and false.
    const ReadCase cases[] = {
        {"42", 42, 42.0f, no, "42"},
        {"-7", -7, -7.0f, no, "-7"},
        {"0.1", 0, 0.1f, no, "0.1"},
        {"3100.7", 3100, 3100.7f, no, "3100.7"},
        {"3100.0", 3100, 3100.0f, no, "3100"},
        {"-2.9", -2, -2.9f, no, "-2.9"},
        {"2147483647.9", 2147483647, 2147483647.9f, no, "2.14748e+09"},
        {"-2147483648.9", -2147483648, -2147483648.9f, no, "-2.14748e+09"},
        {"2147483648.0", no, 2147483648.0f, no, "2.14748e+09"},
        {"2**31", no, 2147483648.0f, no, no},
        {"2**40", no, 1099511627776.0f, no, no},
        {"2**70", no, 1180591620717411303424.0f, no, no},
        {"2**1100", no, no, no, no},
        {"1e300", no, no, no, "inf"},
        {"Float::NAN", no, no, no, "nan"},
        {"Float::INFINITY", no, no, no, "inf"},
        {"true", no, no, true, no},
        {"false", no, no, false, no},
        {"1", 1, 1.0f, no, "1"},
        {"nil", no, no, no, no},
        {"'text'", no, no, no, "text"},
        {"\"a\\0b\"", no, no, no, "a"},
        {"'12'", no, no, no, "12"},
        {":symbol", no, no, no, no},
        {"[1]", no, no, no, no},
    };
    for (const ReadCase& c : cases)
    {
        SCOPED_TRACE(c.script);
        const GCValue value(Eval(c.script));

        int i = 12345;
        // ASSERT stops the loop at the first wrong success or failure, so the value check that
        // follows always matches its expectation.
        ASSERT_EQ(value.GetInt(i), c.asInt.has_value());
        EXPECT_EQ(i, c.asInt.value_or(12345));

        float f = 123.25f;
        ASSERT_EQ(value.GetFloat(f), c.asFloat.has_value());
        EXPECT_FLOAT_EQ(f, c.asFloat.value_or(123.25f));

        // Both sentinels, so that a failed read that writes anything is caught.
        for (const bool sentinel : {false, true})
        {
            bool b = sentinel;
            ASSERT_EQ(value.GetBool(b), c.asBool.has_value());
            EXPECT_EQ(b, c.asBool.value_or(sentinel));
        }

        std::string s = "untouched";
        ASSERT_EQ(value.GetString(s), c.asString.has_value());
        EXPECT_EQ(s, c.asString.value_or("untouched"));
    }
}

TEST_F(GCValueTest, ConstructorsMakeTheMatchingInterpreterValues)
{
    std::string text;
    EXPECT_TRUE(GCValue(42).GetString(text));
    EXPECT_EQ(text, "42");
    EXPECT_TRUE(GCValue(0.1f).GetString(text));
    EXPECT_EQ(text, "0.1");
    EXPECT_TRUE(GCValue(std::string("a b")).GetString(text));
    EXPECT_EQ(text, "a b");
    EXPECT_TRUE(GCValue("c").GetString(text));
    EXPECT_EQ(text, "c");

    EXPECT_EQ(GCValue(true).Get(), Qtrue);
    EXPECT_EQ(GCValue(false).Get(), Qfalse);
    EXPECT_TRUE(GCValue().IsNil());
    EXPECT_TRUE(GCValue(static_cast<const char*>(nullptr)).IsNil());
    EXPECT_FALSE(GCValue(0).IsNil());
}

TEST_F(GCValueTest, RegistrationsBalanceOverCopiesReassignmentAndDestruction)
{
    // Other values may already be registered, so counts are taken relative to the start.
    const int start = GCValue::GetRegistrationCount();
    {
        GCValue text("one");
        EXPECT_EQ(GCValue::GetRegistrationCount(), start + 1);

        // A copy registers its own slot even though it holds the same object.
        GCValue copy(text);
        EXPECT_EQ(copy.Get(), text.Get());
        EXPECT_EQ(GCValue::GetRegistrationCount(), start + 2);

        // Replacing one heap value with another keeps the registration count unchanged.
        copy = GCValue("two");
        EXPECT_EQ(GCValue::GetRegistrationCount(), start + 2);
        copy = copy;
        EXPECT_EQ(GCValue::GetRegistrationCount(), start + 2);
        // nil needs no registration, so assigning it releases one; Set with a heap value takes one
        // again.
        copy = Qnil;
        EXPECT_EQ(GCValue::GetRegistrationCount(), start + 1);
        copy.Set(text.Get());
        EXPECT_EQ(GCValue::GetRegistrationCount(), start + 2);

        // 7 is an immediate value, so it too drops the registration.
        text = GCValue(7);
        EXPECT_EQ(GCValue::GetRegistrationCount(), start + 1);
    }
    EXPECT_EQ(GCValue::GetRegistrationCount(), start);
}

// A script may turn the interpreter's warnings into raises; reading a huge number must not warn.
TEST_F(GCValueTest, HugeIntegerFailsFloatReadWithoutWarning)
{
    // The replaced Warning.warn records and raises on any warning, and $VERBOSE true turns on
    // verbose warnings, so a conversion that warns would show here.
    Eval("$gcvalue_warned = false; module Warning; def self.warn(*) $gcvalue_warned = true; "
         "raise 'warned'; end; end; $VERBOSE = true");
    float value = 1.5f;
    EXPECT_FALSE(GCValue(Eval("2**2000")).GetFloat(value));
    // 2**129 is above the largest float, as is 2**2000, and both fail without touching value.
    EXPECT_FALSE(GCValue(Eval("-(2**129)")).GetFloat(value));
    EXPECT_EQ(value, 1.5f);
    EXPECT_TRUE(GCValue(Eval("2**100")).GetFloat(value));
    EXPECT_EQ(value, 1267650600228229401496703205376.0f);
    EXPECT_EQ(Eval("$gcvalue_warned"), Qfalse);
    // Only $VERBOSE is reset; the replaced warn method stays for later tests in this process.
    Eval("$VERBOSE = false");
}

// The vector copies its elements to new storage while the collector runs in between: a value
// kept only through a stale address would be swept and its slot reused.
TEST_F(GCValueTest, StringsSurviveCollectionAcrossVectorReallocation)
{
    std::vector<GCValue> values;
    // Forty push_backs make the vector reallocate several times, moving held values between
    // collections; the thousand garbage strings make freed slots likely to be reused.
    for (int i = 0; i < 40; ++i)
    {
        values.push_back(GCValue("value " + std::to_string(i)));
        CollectGarbage();
        Eval("Array.new(1000) { |n| 'garbage ' + n.to_s }");
    }
    CollectGarbage();
    for (int i = 0; i < 40; ++i)
    {
        std::string text;
        ASSERT_TRUE(values[i].GetString(text));
        EXPECT_EQ(text, "value " + std::to_string(i));
    }
}

TEST_F(GCValueTest, InterpreterStartsOnceWithItsCoreLibraryAndDefaultSignals)
{
    std::string text;
    EXPECT_TRUE(GCValue(Eval("1.class.to_s")).GetString(text));
    EXPECT_EQ(text, "Integer");
    // The interpreter starts with stdout synchronised, 'e' packing a four-byte single float, and a
    // non-empty load path.
    EXPECT_EQ(Eval("$stdout.sync"), Qtrue);
    EXPECT_EQ(Eval("[1.5].pack('e').bytesize"), INT2FIX(4));
    EXPECT_NE(Eval("$LOAD_PATH.size"), INT2FIX(0));
    for (const int signal : {SIGTERM, SIGHUP, SIGQUIT})
    {
        // std::signal returns the previous handler, so each signal is checked to be at its default
        // and stays there.
        EXPECT_EQ(std::signal(signal, SIG_DFL), SIG_DFL) << signal;
    }
    EXPECT_EQ(std::signal(SIGPIPE, SIG_IGN), SIG_IGN);

    Eval("$start_marker = 7");
    std::signal(SIGTERM, SIG_IGN);
    // A second start keeps the global set above and leaves the ignored SIGTERM alone.
    dazozoziz::RbStartInterpreter();
    EXPECT_EQ(std::signal(SIGTERM, SIG_DFL), SIG_IGN);
    EXPECT_EQ(Eval("$start_marker"), INT2FIX(7));
}

// Runs in a fresh process, where the interpreter has not been started.
TEST(GCValueDeathTest, HeapValueBeforeTheInterpreterStartsStops)
{
    // The threadsafe style runs the death statement in a re-executed copy of the test program,
    // where no other test has started the interpreter.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_FALSE(dazozoziz::RbIsInterpreterStarted());
    // A small integer is an immediate value and needs no interpreter.
    EXPECT_EQ(GCValue(3).Get(), INT2FIX(3));
    EXPECT_DEATH(GCValue("text"),
                 "\\(GCValue\\) FATAL: a String value before the interpreter was started");
}

} // namespace
