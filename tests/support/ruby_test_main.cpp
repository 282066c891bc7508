// Test main for binaries that start the embedded interpreter: the interpreter must learn the
// stack base from the outermost frame, before anything else runs.
#include <gtest/gtest.h>
#include <ruby.h>

int main(int argc, char** argv)
{
    RUBY_INIT_STACK;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
