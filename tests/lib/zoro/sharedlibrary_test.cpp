/*
 * Checks the file-path constants and the SharedLibrary wrapper: opening the test library built
 * from testlib.cpp, looking up its exported function, what Close clears, and how a failed open
 * reports itself. The tests use only Open, GetName, GetProcAddress and Close, and compare the
 * error text written to stderr.
 */
#include <zoro/rfile.h>
#include <zoro/sharedlibrary.h>

#include <gtest/gtest.h>

namespace
{

TEST(RFileTest, DataDirectory)
{
    EXPECT_EQ(zoro::RFile::Sep(), "/");
    EXPECT_EQ(zoro::RFile::BundlePath(), "/usr/local/share/tesmar3d/");
}

TEST(SharedLibraryTest, OpensByNameAndFindsSymbols)
{
    zoro::SharedLibrary lib;
    ASSERT_TRUE(lib.Open(ZORO_TESTLIB));
    EXPECT_EQ(lib.GetName(), ZORO_TESTLIB);

    typedef int (*Answer)();
    // The symbol is found by its plain name because testlib.cpp declares the function extern "C".
    Answer answer = reinterpret_cast<Answer>(lib.GetProcAddress("zoro_testlib_answer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(lib.GetProcAddress("no_such_symbol"), nullptr);

    // After Close both the name and every lookup reset, so GetProcAddress answers null instead of
    // using the old handle.
    lib.Close();
    EXPECT_EQ(lib.GetName(), "");
    EXPECT_EQ(lib.GetProcAddress("zoro_testlib_answer"), nullptr);
}

// Objects made by a library's classes may outlive its handle; their code must stay mapped.
TEST(SharedLibraryTest, CodeStaysCallableAfterClose)
{
    typedef int (*Answer)();
    Answer answer = nullptr;
    {
        zoro::SharedLibrary lib;
        ASSERT_TRUE(lib.Open(ZORO_TESTLIB));
        answer = reinterpret_cast<Answer>(lib.GetProcAddress("zoro_testlib_answer"));
        ASSERT_NE(answer, nullptr);
    }
    // Called after lib was destroyed at the closing brace; passing means the destructor leaves the
    // library's code mapped.
    EXPECT_EQ(answer(), 42);
}

TEST(SharedLibraryTest, MissingLibraryReportsOnceAndKeepsItsName)
{
    zoro::SharedLibrary lib;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(lib.Open("tesmar3d_no_such_library"));
    const std::string err = testing::internal::GetCapturedStderr();

    const std::string head = "(SharedLibrary) ERROR: dlopen failed for tesmar3d_no_such_library with: \n\t";
    // rfind from position 0 can only match at the start, so this checks that the message begins
    // with head.
    EXPECT_EQ(err.rfind(head, 0), 0u) << err;
    // The expected path is BundlePath() followed by Contents/plugins/ and the name with .so, so
    // the single report must also cover the plugin-directory attempt.
    EXPECT_NE(err.find("/usr/local/share/tesmar3d/Contents/plugins/tesmar3d_no_such_library.so"),
              std::string::npos)
        << err;
    EXPECT_EQ(err.back(), '\n');
    // Searching from 1 would find a second copy of head if the failure were printed twice.
    EXPECT_EQ(err.find(head, 1), std::string::npos) << "reported twice";
    EXPECT_EQ(lib.GetName(), "tesmar3d_no_such_library");
    EXPECT_EQ(lib.GetProcAddress("zoro_testlib_answer"), nullptr);
}

TEST(SharedLibraryTest, NeverOpenedGivesNoSymbols)
{
    zoro::SharedLibrary lib;
    EXPECT_EQ(lib.GetProcAddress("anything"), nullptr);
    // Close on a library that was never opened must be harmless.
    lib.Close();
    EXPECT_EQ(lib.GetName(), "");
}

} // namespace
