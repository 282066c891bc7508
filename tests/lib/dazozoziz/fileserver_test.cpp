/*
 * Tests the core's file server: byte-exact reads from disk, resource lookup in the working and
 * data directories, numbered file handles, and mounting and unmounting file systems under the
 * server's node. The fixture takes the file server from the core its base class builds, plus a
 * temporary directory for real files. The two file system classes defined here must be registered
 * with the core before any mount names them. Log text the server writes is checked against the
 * fixture's recorded lines.
 */
#include "../../support/tempdir.h"
#include "servertestsupport.h"

#include <dazozoziz/classobject.h>
#include <dazozoziz/fileserver.h>
#include <dazozoziz/filesystem.h>
#include <dazozoziz/node.h>
#include <dazozoziz/scriptserver.h>

#include <zoro/memfile.h>
#include <zoro/rfile.h>
#include <zoro/wholefile.h>

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <boost/pointer_cast.hpp>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace filetest
{

// A file system holding one file, "virtual.txt"; it takes its mount path as its name.
class TestFileSystem : public dazozoziz::FileSystem
{
public:
    boost::shared_ptr<zoro::RFile> Open(const std::string& inName) override
    {
        // Only this one name opens; any other name yields an empty pointer, so a plain path in the
        // mount test still reaches the disk.
        if (inName != "virtual.txt")
        {
            return boost::shared_ptr<zoro::RFile>();
        }
        boost::shared_ptr<zoro::MemFile> file = boost::make_shared<zoro::MemFile>();
        // Seven bytes with no terminator, so reading the whole file gives exactly "mounted".
        void* buffer = std::malloc(7);
        std::memcpy(buffer, "mounted", 7);
        file->Open(buffer, 7);
        return file;
    }
    // Rejects only the path "refused", which lets the tests see a failed mount and a false
    // setPath; any other path becomes the node's name, so a mount at "mnt" appears as child "mnt".
    bool SetPath(const std::string& inPath) override
    {
        if (inPath == "refused")
        {
            return false;
        }
        SetName(inPath);
        return true;
    }
    // Lists nothing and returns zero; no test here walks files.
    int ForEachFile(const std::string&, TCallback, void*) override { return 0; }
};
DECLARE_CLASS(TestFileSystem);
// Records dazozoziz/FileSystem as the base class, which the mount tests rely on to accept
// TestFileSystem where dazozoziz/Leaf is refused.
void Class_TestFileSystem::DefineClass() { DefineBaseClass("dazozoziz/FileSystem"); }

// Another file system class, to collide with the first at a mount path.
class OtherFileSystem : public TestFileSystem
{
};
DECLARE_CLASS(OtherFileSystem);
// Opens the same file as TestFileSystem but counts as a different class at a mount path.
void Class_OtherFileSystem::DefineClass() { DefineBaseClass("TestFileSystem"); }

} // namespace filetest

namespace
{

using dazozoziz::FileServer;
using servertest::IsFalse;
using servertest::IsTrue;
using servertest::Strings;

class FileServerTest : public servertest::CoreFixture
{
protected:
    // The server comes from the core built by the fixture base, so its log lines land in the
    // fixture's records.
    FileServerTest() : files(core->GetFileServer()) {}

    // ASSERT_TRUE in a helper leaves only the helper, so a failed registration does not stop the
    // calling test.
    void RegisterFileSystems()
    {
        ASSERT_TRUE(core->RegisterClassObject(new filetest::Class_TestFileSystem(), ""));
        ASSERT_TRUE(core->RegisterClassObject(new filetest::Class_OtherFileSystem(), ""));
    }

    std::string Read(const boost::shared_ptr<zoro::RFile>& file)
    {
        std::string text;
        // The && keeps an empty pointer from being read; an empty pointer fails the expectation
        // and yields an empty string, and the test goes on.
        EXPECT_TRUE(file && zoro::ReadWholeFile(*file, text));
        return text;
    }

    boost::shared_ptr<FileServer> files;
    TempDir dir;
};

TEST_F(FileServerTest, OpensPlainFilesInBinaryMode)
{
    // A carriage return and a NUL byte in the content show the bytes come back unchanged and
    // uncut.
    const std::string path = dir.Write("plain", std::string("a\r\n\0b", 5));
    EXPECT_EQ(Read(files->Open(path)), std::string("a\r\n\0b", 5));
    EXPECT_TRUE(files->Exist(path));
    EXPECT_FALSE(files->Open(dir.Path("missing")));
    EXPECT_FALSE(files->Exist(dir.Path("missing")));
    // Reads and existence checks, missing files included, leave the debug, warning and error
    // records empty.
    EXPECT_EQ(Logged().debug->Text() + lines.warning->Text() + lines.error->Text(), "")
        << "Open and Exist write nothing";
}

// A FIFO without a writer: opening must not wait for one, and the whole-file readers refuse it.
// The alarm ends the test program should the open wait after all.
TEST_F(FileServerTest, AFifoWithoutWriterOpensAtOnceAndIsRefused)
{
    const std::string fifo = dir.Path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Unless cancelled by alarm(0) below, SIGALRM arrives after ten seconds and its default action
    // ends the process, turning a hang into a failure.
    alarm(10);
    boost::shared_ptr<zoro::RFile> file = files->Open(fifo);
    ASSERT_TRUE(file);
    std::string text = "unchanged";
    // A FIFO has no size to take, so the whole-file read fails and must leave the string as it
    // was.
    EXPECT_FALSE(zoro::ReadWholeFile(*file, text));
    EXPECT_EQ(text, "unchanged");
    EXPECT_TRUE(files->Exist(fifo));
    // The script server meets the same refusal and logs the error checked below.
    EXPECT_FALSE(core->GetScriptServer()->Run(fifo));
    alarm(0);
    EXPECT_EQ(Logged().error->Text(), "(ScriptServer) ERROR: cannot read script '" + fifo +
                                          "': not a regular file or its size cannot be taken\n");
}

TEST_F(FileServerTest, ResourcesFoundNowhere)
{
    const std::string name = dir.Path("nowhere.rb");
    std::string out = "unchanged";
    EXPECT_FALSE(files->LocateResource(name, out));
    EXPECT_EQ(out, "unchanged");
    EXPECT_FALSE(files->OpenResource(name));
    const std::string unable = "FileServer::LocateResource) unable to locate resource '" + name + "'\n";
    // One debug line per lookup: LocateResource directly, then again inside OpenResource.
    EXPECT_EQ(Logged().debug->Text(), unable + unable);
    EXPECT_EQ(lines.error->Text(), "(FileServer::OpenResource) Cannot locate file '" + name + "'\n");
}

// Writes a uniquely named file into the installed data directory when the machine allows it.
class DataDirectoryFile
{
public:
    // The process id in the name keeps concurrent test runs from writing the same file.
    explicit DataDirectoryFile(const std::string& content)
        : mName("tesmar3d-test-" + std::to_string(getpid()) + ".txt"),
          mPath(zoro::RFile::BundlePath() + mName)
    {
        std::error_code error;
        // create_directory returns true only when it made the directory, so the destructor removes
        // the directory only then; the error_code form reports failure instead of throwing.
        mMadeDirectory = std::filesystem::create_directory(zoro::RFile::BundlePath(), error);
        std::ofstream(mPath.c_str()) << content;
        // Success is judged by reopening the file, since the write stream's state goes with the
        // temporary.
        mWritten = std::ifstream(mPath.c_str()).good();
    }
    ~DataDirectoryFile()
    {
        std::error_code error;
        // The error_code overloads keep cleanup from throwing inside a destructor.
        std::filesystem::remove(mPath, error);
        if (mMadeDirectory)
        {
            std::filesystem::remove(zoro::RFile::BundlePath(), error);
        }
    }
    bool Written() const { return mWritten; }
    const std::string& Name() const { return mName; }
    const std::string& Path() const { return mPath; }

private:
    std::string mName;
    std::string mPath;
    bool mMadeDirectory = false;
    bool mWritten = false;
};

TEST_F(FileServerTest, ResourcesFromTheDataDirectory)
{
    DataDirectoryFile installed("installed");
    // Machines that cannot write to the bundle path skip rather than fail.
    if (!installed.Written())
    {
        GTEST_SKIP() << "cannot write to " << zoro::RFile::BundlePath();
    }
    std::string out;
    ASSERT_TRUE(files->LocateResource(installed.Name(), out));
    // A name found only in the data directory expands to the bundle path plus the name.
    EXPECT_EQ(out, installed.Path());
    EXPECT_EQ(Read(files->OpenResource(installed.Name())), "installed");
    const std::string expanded =
        "(FileServer::LocateResource) expanded filename to '" + installed.Path() + "'\n";
    EXPECT_EQ(Logged().debug->Text(), expanded + expanded);

    // The working directory comes first, silently.
    std::ofstream(installed.Name().c_str()) << "local";
    // A copy in the working directory wins over the installed one and adds no debug line, as the
    // unchanged log below shows.
    EXPECT_EQ(Read(files->OpenResource(installed.Name())), "local");
    std::remove(installed.Name().c_str());
    EXPECT_EQ(Logged().debug->Text(), expanded + expanded);
    EXPECT_EQ(lines.error->Text(), "");
}

TEST_F(FileServerTest, HandlesCountFromOneAndStartAgain)
{
    const std::string path = dir.Write("f", "x");
    // A file that cannot be opened gets handle 0, which no registered file has.
    EXPECT_EQ(files->Register(dir.Path("missing")), 0);
    EXPECT_EQ(files->Register(path), 1);
    EXPECT_EQ(files->Register(path), 2);
    EXPECT_EQ(Read(files->Get(2)), "x");
    files->Close(1);
    // Handles keep counting while any file stays registered, so closing 1 does not free it for
    // reuse.
    EXPECT_EQ(files->Register(path), 3) << "not back to 1 while files are registered";
    files->Close(2);
    files->Close(3);
    // With the registry empty, counting starts again at 1.
    EXPECT_EQ(files->Register(path), 1);
    EXPECT_FALSE(files->Get(0));
    files->Close(0);
    EXPECT_EQ(Logged().warning->Text(),
              "(FileServer::Get) Warning: Unknown file handle 0\n"
              "(FileServer::Close) Warning: Unknown file handle 0\n");
}

TEST_F(FileServerTest, UnlinkingWithRegisteredFilesWarns)
{
    const std::string path = dir.Write("f", "x");
    files->Register(path);
    files->Register(path);
    files->Unlink();
    EXPECT_EQ(Logged().warning->Text(), "(FileServer) There are 2 files left in the registry\n");
}

TEST_F(FileServerTest, ScriptFunctionsTakeOnlyStrings)
{
    const std::string path = dir.Write("f", "x");
    dazozoziz::ParameterList number;
    number.AddValue(42);
    // exist takes exactly one string; no arguments, two strings or a number all give false.
    EXPECT_TRUE(IsTrue(Call(files, "exist", Strings({path.c_str()}))));
    EXPECT_TRUE(IsFalse(Call(files, "exist", Strings({dir.Path("missing").c_str()}))));
    EXPECT_TRUE(IsFalse(Call(files, "exist", Strings({}))));
    EXPECT_TRUE(IsFalse(Call(files, "exist", Strings({path.c_str(), path.c_str()}))));
    EXPECT_TRUE(IsFalse(Call(files, "exist", number)));
    // mount needs a class and a path, so one string fails; unmount takes one or two strings, so
    // none, three or a number fail.
    EXPECT_TRUE(IsFalse(Call(files, "mount", Strings({"TestFileSystem"}))));
    EXPECT_TRUE(IsFalse(Call(files, "unmount", Strings({}))));
    EXPECT_TRUE(IsFalse(Call(files, "unmount", Strings({"a", "b", "c"}))));
    EXPECT_TRUE(IsFalse(Call(files, "unmount", number)));
}

TEST_F(FileServerTest, MountingUnknownClassesFails)
{
    EXPECT_TRUE(IsFalse(Call(files, "mount", Strings({"NoSuchFS", "mnt"}))));
    // The unknown class fails in the core's New, and nothing is added under the server.
    EXPECT_EQ(Logged().error->Text(), "(Core::New) unkown class 'NoSuchFS'\n");
    EXPECT_EQ(files->GetNumberOfChildren(), 0);

    // The abstract base cannot be created, and that failure adds no error line, as the check below
    // shows.
    EXPECT_FALSE(files->Mount("dazozoziz/FileSystem", "mnt")) << "abstract";
    // Leaf can be created but is refused for not being a file system.
    EXPECT_FALSE(files->Mount("dazozoziz/Leaf", "mnt"));
    EXPECT_EQ(Logged().error->Text(), "(Core::New) unkown class 'NoSuchFS'\n"
                                      "(FileServer) ERROR: 'dazozoziz/Leaf' is not a FileSystem\n");
    EXPECT_EQ(files->GetNumberOfChildren(), 0);
}

TEST_F(FileServerTest, MountedFileSystemsComeFirst)
{
    RegisterFileSystems();
    ASSERT_TRUE(IsTrue(Call(files, "mount", Strings({"TestFileSystem", "mnt"}))));
    EXPECT_EQ(Logged().normal->Text(), "(FileServer) successfully mounted a 'TestFileSystem' at 'mnt'\n");
    ASSERT_TRUE(core->Get("/sys/server/file/mnt"));

    // Mounting the same class at the same path again succeeds without adding a second child.
    EXPECT_TRUE(files->Mount("TestFileSystem", "mnt")) << "already mounted";
    EXPECT_EQ(files->GetNumberOfChildren(), 1);
    // A different class at a taken path fails with an error.
    EXPECT_FALSE(files->Mount("OtherFileSystem", "mnt"));
    EXPECT_EQ(Logged().error->Text(), "(FileServer) ERROR: a FileSystem is already mounted a mnt\n");
    // SetPath refusing the path makes the mount fail and leaves no child.
    EXPECT_FALSE(files->Mount("TestFileSystem", "refused"));
    EXPECT_EQ(files->GetNumberOfChildren(), 1);

    // Children that are not file systems are passed over.
    boost::shared_ptr<dazozoziz::Leaf> stranger =
        boost::static_pointer_cast<dazozoziz::Leaf>(core->New("dazozoziz/Node"));
    // A plain node among the children must not stop the search for a file system that opens the
    // name.
    ASSERT_TRUE(files->AddChildReference(stranger));
    EXPECT_EQ(Read(files->Open("virtual.txt")), "mounted");
    std::string out;
    EXPECT_TRUE(files->LocateResource("virtual.txt", out));
    // A name a mounted file system opens is located as given, with no path added.
    EXPECT_EQ(out, "virtual.txt");
    const std::string path = dir.Write("plain", "plain");
    EXPECT_EQ(Read(files->Open(path)), "plain");
}

TEST_F(FileServerTest, Unmounting)
{
    RegisterFileSystems();
    ASSERT_TRUE(files->Mount("TestFileSystem", "a"));
    ASSERT_TRUE(files->Mount("OtherFileSystem", "b"));
    // The wrong class for the path fails and leaves the mount in place, as the next successful
    // unmount of "a" shows.
    EXPECT_FALSE(files->Unmount("OtherFileSystem", "a"));
    EXPECT_FALSE(files->Unmount("TestFileSystem", "nothing"));
    EXPECT_TRUE(IsTrue(Call(files, "unmount", Strings({"TestFileSystem", "a"}))));
    EXPECT_FALSE(core->Test("/sys/server/file/a"));
    // The one-argument form takes only the path.
    EXPECT_TRUE(IsTrue(Call(files, "unmount", Strings({"b"})))) << "whatever its class";
    EXPECT_EQ(files->GetNumberOfChildren(), 0);
    // A path already unmounted fails.
    EXPECT_FALSE(files->Unmount("b"));
}

// "." and ".." name the server itself and its parent in a path lookup; here they are mount
// paths like any other, so unmounting them cannot unlink the server or its parent.
TEST_F(FileServerTest, DotPathsNameNoMountedFileSystem)
{
    RegisterFileSystems();
    EXPECT_FALSE(files->Unmount(".."));
    EXPECT_FALSE(files->Unmount("."));
    EXPECT_FALSE(files->Unmount("FileServer", "."));
    // Parent links, not lookups: the path cache would still answer for unlinked objects.
    boost::shared_ptr<dazozoziz::Node> server = files->GetParent().lock();
    ASSERT_TRUE(server);
    // The server's parent and grandparent are both still linked, so neither dot path unlinked
    // anything.
    EXPECT_TRUE(server->GetParent().lock());
}

TEST_F(FileServerTest, SetPathScriptFunction)
{
    RegisterFileSystems();
    boost::shared_ptr<dazozoziz::Object> fileSystem = core->New("TestFileSystem");
    ASSERT_TRUE(fileSystem);
    // setPath takes exactly one string and returns what SetPath returns; the name changes only on
    // success.
    EXPECT_TRUE(IsTrue(Call(fileSystem, "setPath", Strings({"x"}))));
    EXPECT_EQ(boost::static_pointer_cast<dazozoziz::Leaf>(fileSystem)->GetName(), "x");
    EXPECT_TRUE(IsFalse(Call(fileSystem, "setPath", Strings({"refused"}))));
    EXPECT_TRUE(IsFalse(Call(fileSystem, "setPath", Strings({}))));
    EXPECT_TRUE(IsFalse(Call(fileSystem, "setPath", Strings({"a", "b"}))));
}

} // namespace
