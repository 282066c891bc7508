// The geometry server: the built-in importer at link time, the order of cache, import and
// registration with their log lines, exporters, and the script functions.
#include "../support/simulationfixture.h"

#include <dazozoziz/classobject.h>
#include <dazozoziz/leaf.h>
#include <rizivu/geometryserver/geometryserver.h>
#include <rizivu/geometryserver/meshexporter.h>
#include <rizivu/geometryserver/meshimporter.h>
#include <rizivu/geometryserver/stdmeshimporter.h>
#include <rizivu/geometryserver/trimesh.h>
#include <rizivu/physicsserver/body.h>
#include <rizivu/physicsserver/odeobject.h>
#include <rizivu/physicsserver/physicsserver.h>
#include <rizivu/physicsserver/world.h>

#include <gtest/gtest.h>

#include <boost/shared_array.hpp>
#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

namespace
{

// Answers every name with a mesh that has no vertices.
class HollowImporter : public rizivu::MeshImporter
{
public:
    // Returns a fresh mesh for any name; it has no vertices, which the server treats as a failed
    // import (see the test below).
    boost::shared_ptr<rizivu::TriMesh> ImportMesh(const std::string& /*name*/,
                                                  const dazozoziz::ParameterList& /*in*/) override
    {
        return boost::shared_ptr<rizivu::TriMesh>(new rizivu::TriMesh());
    }
};

// The class can be created by name through the core; the base declared in DefineClass is what lets
// initMeshImporter accept it as an importer.
DECLARE_CLASS(HollowImporter);

void Class_HollowImporter::DefineClass()
{
    DefineBaseClass("rizivu/MeshImporter");
}

// Keeps every mesh it is given.
class RecordingExporter : public rizivu::MeshExporter
{
public:
    // Appends each mesh so a test can compare the list with what the server registered.
    void RegisterMesh(boost::shared_ptr<rizivu::TriMesh> mesh) override { meshes.push_back(mesh); }

    std::vector<boost::shared_ptr<rizivu::TriMesh>> meshes;
};

DECLARE_CLASS(RecordingExporter);

void Class_RecordingExporter::DefineClass()
{
    // Declared as an exporter only, so initMeshImporter refuses this class while initMeshExporter
    // accepts it.
    DefineBaseClass("rizivu/MeshExporter");
}

class GeometryServerTest : public SimulationFixture
{
protected:
    GeometryServerTest()
    {
        // Registered under the "rizivu/" prefix, so these classes are created by names such as
        // "rizivu/GeometryServer"; the test classes below are created by their bare names.
        mCore->RegisterClassObject(new rizivu::Class_GeometryServer(), "rizivu/");
        mCore->RegisterClassObject(new rizivu::Class_MeshImporter(), "rizivu/");
        mCore->RegisterClassObject(new rizivu::Class_MeshExporter(), "rizivu/");
        mCore->RegisterClassObject(new rizivu::Class_StdMeshImporter(), "rizivu/");
        RegisterTestClass(new Class_HollowImporter());
        RegisterTestClass(new Class_RecordingExporter());
    }

    // A server linked at "/sys/server/geometry", after the given importers and exporters were
    // added to it.
    boost::shared_ptr<rizivu::GeometryServer> LinkServer(const std::vector<std::string>& importers,
                                                         const std::vector<std::string>& exporters)
    {
        // Importers and exporters are added before linking, because linking an empty server
        // installs the built-in importer.
        boost::shared_ptr<rizivu::GeometryServer> server =
            New<rizivu::GeometryServer>("rizivu/GeometryServer");
        for (const std::string& importer : importers)
        {
            // EXPECT rather than ASSERT: a refused class fails the test but the rest of the setup
            // still runs.
            EXPECT_TRUE(server->InitMeshImporter(importer));
        }
        for (const std::string& exporter : exporters)
        {
            EXPECT_TRUE(server->InitMeshExporter(exporter));
        }
        // The name is set before AddChildReference so the server lands at /sys/server/geometry.
        server->SetName("geometry");
        EXPECT_TRUE(mCore->Get("/sys/server")->AddChildReference(server));
        // Drops the registration lines so each test sees only the log of its own requests.
        ForgetLog();
        return server;
    }

    // Values go into the parameter list with their own types; {0.5f, 2} adds a float and an int.
    boost::shared_ptr<rizivu::TriMesh> Get(rizivu::GeometryServer& server, const std::string& name,
                                           const std::vector<boost::any>& values = {})
    {
        dazozoziz::ParameterList parameter;
        for (const boost::any& value : values)
        {
            parameter.AddValue(value);
        }
        return server.GetMesh(name, parameter);
    }

    static std::vector<std::string> ChildNames(dazozoziz::Leaf& server)
    {
        std::vector<std::string> names;
        // Children come back in the order they were added, as the script-function test expects.
        for (dazozoziz::Leaf::TLeafList::iterator i = server.begin(); i != server.end(); ++i)
        {
            names.push_back((*i)->GetName());
        }
        return names;
    }

    // The expected strings must match the server's log text character for character.
    static std::string ImportLine(const std::string& mesh, const std::string& importer)
    {
        return "(GeometryServer) imported mesh '" + mesh + " with '" + importer + "'\n";
    }
    static std::string RegisteredLine(const std::string& mesh)
    {
        return "(GeometryServer) mesh " + mesh + " registered\n";
    }

    // Used as the class name, the child's name and the importer name in log lines.
    const std::string mStd = "rizivu/StdMeshImporter";
};

TEST_F(GeometryServerTest, LinkingAnEmptyServerInstallsTheBuiltInImporter)
{
    boost::shared_ptr<rizivu::GeometryServer> server =
        Install<rizivu::GeometryServer>("rizivu/GeometryServer", "/sys/server/geometry");
    ASSERT_TRUE(server);
    // A server linked with no children gets exactly one child, the standard importer, and one
    // registration line.
    EXPECT_EQ(ChildNames(*server), std::vector<std::string>{mStd});
    EXPECT_TRUE(boost::dynamic_pointer_cast<rizivu::StdMeshImporter>(*server->begin()));
    EXPECT_EQ(TakeNormal(), "(GeometryServer) MeshImporter 'rizivu/StdMeshImporter' registered\n");
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(GeometryServerTest, LinkingAServerWithChildrenAddsNothing)
{
    // Two runs, one with only an importer and one with only an exporter; in both, the child list
    // is exactly what was added, so either kind of child keeps the built-in importer out.
    for (const std::vector<std::string>& exporters :
         {std::vector<std::string>{}, std::vector<std::string>{"RecordingExporter"}})
    {
        const std::vector<std::string> importers = exporters.empty()
                                                       ? std::vector<std::string>{"HollowImporter"}
                                                       : std::vector<std::string>{};
        boost::shared_ptr<rizivu::GeometryServer> server = LinkServer(importers, exporters);
        const std::vector<std::string> expected = exporters.empty() ? importers : exporters;
        EXPECT_EQ(ChildNames(*server), expected);
        // Unlinking frees the path for the next iteration's server.
        server->Unlink();
    }
}

TEST_F(GeometryServerTest, FixedMeshIsImportedOnceAndShared)
{
    boost::shared_ptr<rizivu::GeometryServer> server = LinkServer({mStd}, {});
    boost::shared_ptr<rizivu::TriMesh> first = Get(*server, "StdUnitBox");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetName(), "StdUnitBox");
    EXPECT_EQ(Get(*server, "StdUnitBox"), first);
    // A fixed mesh is found by its plain name whatever parameters are given, so the third request
    // returns the same pointer and the import is logged once.
    EXPECT_EQ(Get(*server, "StdUnitBox", {1.0f, 2.0f}), first);
    EXPECT_EQ(TakeNormal(), ImportLine("StdUnitBox", mStd) + RegisteredLine("StdUnitBox"));
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(GeometryServerTest, CapsulesAreCachedByTheirParameters)
{
    boost::shared_ptr<rizivu::GeometryServer> server = LinkServer({mStd}, {});
    // With two parameters the mesh is named from them: radius 0.5 and length 2 give
    // "StdCCylinderR=0.5L=2".
    boost::shared_ptr<rizivu::TriMesh> shorter = Get(*server, "StdCCylinder", {0.5f, 2});
    boost::shared_ptr<rizivu::TriMesh> longer = Get(*server, "StdCCylinder", {0.5f, 3.0f});
    ASSERT_TRUE(shorter);
    ASSERT_TRUE(longer);
    EXPECT_NE(shorter, longer);
    EXPECT_EQ(shorter->GetName(), "StdCCylinderR=0.5L=2");
    EXPECT_EQ(longer->GetName(), "StdCCylinderR=0.5L=3");
    // Found again under the mangled name, with the same numbers in another form.
    EXPECT_EQ(Get(*server, "StdCCylinder", {std::string("0.5"), 2.0}), shorter);
    EXPECT_EQ(TakeNormal(), ImportLine("StdCCylinderR=0.5L=2", mStd) +
                                RegisteredLine("StdCCylinderR=0.5L=2") +
                                ImportLine("StdCCylinderR=0.5L=3", mStd) +
                                RegisteredLine("StdCCylinderR=0.5L=3"));
}

TEST_F(GeometryServerTest, CapsuleBuiltWithoutTwoParametersAnswersEveryLaterRequest)
{
    boost::shared_ptr<rizivu::GeometryServer> server = LinkServer({mStd}, {});
    // One parameter is not enough for a mangled name, so the mesh keeps the plain name and is
    // built with R = 1 and L = 1, as the checks below show.
    boost::shared_ptr<rizivu::TriMesh> plain = Get(*server, "StdCCylinder", {0.5f});
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->GetName(), "StdCCylinder");
    EXPECT_FLOAT_EQ(plain->GetPos()[0], 1.0f); // R = 1
    EXPECT_FLOAT_EQ(plain->GetPos()[2], 0.5f); // L = 1
    // A later request with two parameters returns this same mesh, and no second import is logged.
    EXPECT_EQ(Get(*server, "StdCCylinder", {0.5f, 2.0f}), plain);
    EXPECT_EQ(TakeNormal(), ImportLine("StdCCylinder", mStd) + RegisteredLine("StdCCylinder"));
}

TEST_F(GeometryServerTest, MeshWithoutVerticesIsDroppedForTheNextImporter)
{
    // HollowImporter is tried first; its empty mesh is logged as imported but never registered,
    // and the standard importer is tried next.
    boost::shared_ptr<rizivu::GeometryServer> server = LinkServer({"HollowImporter", mStd}, {});
    boost::shared_ptr<rizivu::TriMesh> box = Get(*server, "StdUnitBox");
    ASSERT_TRUE(box);
    // The test expects the standard importer's box to have 24 vertices.
    EXPECT_EQ(box->GetVertexCount(), 24);
    EXPECT_EQ(TakeNormal(), ImportLine("StdUnitBox", "HollowImporter") +
                                ImportLine("StdUnitBox", mStd) + RegisteredLine("StdUnitBox"));
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(GeometryServerTest, FailedImportsAreReportedAndNeverCached)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> importers;
        std::string normal;
    };
    // When no importer knows the name nothing is logged at normal level; when the only importer
    // returns an empty mesh, just its import line appears.
    const Case cases[] = {
        {"no importer knows the name", {mStd}, ""},
        {"the only mesh has no vertices",
         {"HollowImporter"},
         ImportLine("Teapot", "HollowImporter")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        boost::shared_ptr<rizivu::GeometryServer> server = LinkServer(c.importers, {});
        // The second attempt logs the same lines again, so a failed import is never cached.
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            EXPECT_FALSE(Get(*server, "Teapot"));
            EXPECT_EQ(TakeNormal(), c.normal);
            EXPECT_EQ(TakeErrors(), "(GeometryServer) ERROR: cannot import mesh 'Teapot'\n");
        }
        // Unlinking frees the path for the next case's server.
        server->Unlink();
    }
}

TEST_F(GeometryServerTest, WithoutImportersTheRequestWarnsAtErrorLevel)
{
    boost::shared_ptr<rizivu::GeometryServer> server = LinkServer({}, {"RecordingExporter"});
    EXPECT_FALSE(Get(*server, "StdUnitBox"));
    // With no importer at all the warning goes to the error log, and nothing reaches the normal
    // log.
    EXPECT_EQ(TakeErrors(), "(GeometryServer) Warning: no MeshImporter registered\n");
    EXPECT_EQ(TakeNormal(), "");
}

TEST_F(GeometryServerTest, RegisteredMeshesReachEveryExporter)
{
    boost::shared_ptr<rizivu::GeometryServer> server = LinkServer({mStd}, {"RecordingExporter"});
    // The exporter is found by its child name, which is its class name.
    boost::shared_ptr<RecordingExporter> exporter =
        boost::dynamic_pointer_cast<RecordingExporter>(server->GetChild("RecordingExporter"));
    ASSERT_TRUE(exporter);

    boost::shared_ptr<rizivu::TriMesh> sphere = Get(*server, "StdUnitSphere");
    ASSERT_TRUE(sphere);
    // The exporter receives exactly the one registered mesh, and a third log line reports it.
    EXPECT_EQ(exporter->meshes, std::vector<boost::shared_ptr<rizivu::TriMesh>>{sphere});
    EXPECT_EQ(TakeNormal(),
              ImportLine("StdUnitSphere", mStd) + RegisteredLine("StdUnitSphere") +
                  "(GeometryServer) additionally registered mesh StdUnitSphere via MeshExporter "
                  "'RecordingExporter'\n");
}

TEST_F(GeometryServerTest, RegisterMeshRefusesMissingOrNamelessMeshesAndReplaces)
{
    boost::shared_ptr<rizivu::GeometryServer> server = LinkServer({mStd}, {});
    // A null mesh is only reported at debug level.
    server->RegisterMesh(boost::shared_ptr<rizivu::TriMesh>());
    EXPECT_EQ(TakeDebug(), "(GeometryServer) RegisterMesh called with NULL mesh\n");

    boost::shared_ptr<rizivu::TriMesh> nameless(new rizivu::TriMesh());
    server->RegisterMesh(nameless);
    // A mesh without a name is refused with an error and is never registered.
    EXPECT_EQ(TakeErrors(), "(GeometryServer) Cannot register a mesh without a name\n");
    EXPECT_EQ(TakeNormal(), "");

    boost::shared_ptr<rizivu::TriMesh> box = Get(*server, "StdUnitBox");
    // Drops the import lines of the box so only the replacement's lines are checked.
    ForgetLog();
    boost::shared_ptr<rizivu::TriMesh> replacement(new rizivu::TriMesh());
    replacement->SetName("StdUnitBox");
    server->RegisterMesh(replacement);
    EXPECT_EQ(TakeDebug(), "(GeometryServer) replacing mesh StdUnitBox\n");
    EXPECT_EQ(TakeNormal(), RegisteredLine("StdUnitBox"));
    // The replacement overwrites the cache entry, so later requests return it instead of the
    // imported box.
    EXPECT_EQ(Get(*server, "StdUnitBox"), replacement);
}

TEST_F(GeometryServerTest, ScriptFunctionsCreateOnlyImportersAndExporters)
{
    boost::shared_ptr<rizivu::GeometryServer> server = LinkServer({mStd}, {});
    struct Case
    {
        const char* function;
        std::vector<boost::any> arguments;
        bool result;
        std::string errors;
    };
    // An empty argument list, two arguments or a non-string fail without logging anything; a class
    // that is not an importer, or not an exporter for initMeshExporter, fails with an error; an
    // unknown class also produces the core's own log line.
    const std::vector<Case> cases = {
        {"initMeshImporter", {}, false, ""},
        {"initMeshImporter",
         {std::string("HollowImporter"), std::string("HollowImporter")},
         false,
         ""},
        {"initMeshImporter", {3}, false, ""},
        {"initMeshImporter",
         {std::string("rizivu/Transform")},
         false,
         "(GeometryServer) ERROR: unable to create 'rizivu/Transform'\n"},
        {"initMeshImporter",
         {std::string("RecordingExporter")},
         false,
         "(GeometryServer) ERROR: unable to create 'RecordingExporter'\n"},
        {"initMeshImporter",
         {std::string("rizivu/MeshImporter")},
         false,
         "(GeometryServer) ERROR: unable to create 'rizivu/MeshImporter'\n"},
        {"initMeshImporter",
         {std::string("rizivu/NoSuchImporter")},
         false,
         "(Core::New) unkown class 'rizivu/NoSuchImporter'\n"
         "(GeometryServer) ERROR: unable to create 'rizivu/NoSuchImporter'\n"},
        {"initMeshExporter", {}, false, ""},
        {"initMeshExporter",
         {std::string("rizivu/StdMeshImporter")},
         false,
         "(GeometryServer) ERROR: unable to create MeshExporter 'rizivu/StdMeshImporter'\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.function + std::string(" ") + c.errors);
        EXPECT_EQ(IsTrue(Call(*server, c.function, c.arguments)), c.result);
        EXPECT_EQ(TakeErrors(), c.errors);
        EXPECT_EQ(TakeNormal(), "");
    }
    // None of the refused calls added a child.
    EXPECT_EQ(ChildNames(*server), std::vector<std::string>{mStd});

    EXPECT_TRUE(IsTrue(Call(*server, "initMeshImporter", {std::string("HollowImporter")})));
    EXPECT_TRUE(IsTrue(Call(*server, "initMeshExporter", {std::string("RecordingExporter")})));
    // Successful calls log a registration and append the child in call order.
    EXPECT_EQ(TakeNormal(), "(GeometryServer) MeshImporter 'HollowImporter' registered\n"
                            "(GeometryServer) MeshExporter 'RecordingExporter' registered\n");
    EXPECT_EQ(ChildNames(*server),
              (std::vector<std::string>{mStd, "HollowImporter", "RecordingExporter"}));
}

// A physics server is made and dropped again on the way: the engine must keep running.
TEST_F(GeometryServerTest, RefusedPhysicsServerLeavesTheEngineRunning)
{
    // The physics classes are registered here, since only this test needs them.
    mCore->RegisterClassObject(new rizivu::Class_PhysicsServer(), "rizivu/");
    mCore->RegisterClassObject(new rizivu::Class_ODEObject(), "rizivu/");
    mCore->RegisterClassObject(new rizivu::Class_World(), "rizivu/");
    mCore->RegisterClassObject(new rizivu::Class_Body(), "rizivu/");
    // The scene server must exist before the world is installed under /usr/scene.
    MakeSceneServer();
    boost::shared_ptr<rizivu::World> world =
        Install<rizivu::World>("rizivu/World", "/usr/scene/world");
    boost::shared_ptr<rizivu::GeometryServer> server = LinkServer({mStd}, {});

    // Creating a PhysicsServer and refusing it as an importer must not stop the physics run that
    // follows.
    EXPECT_FALSE(IsTrue(Call(*server, "initMeshImporter", {std::string("rizivu/PhysicsServer")})));
    EXPECT_EQ(TakeErrors(), "(GeometryServer) ERROR: unable to create 'rizivu/PhysicsServer'\n");

    boost::shared_ptr<rizivu::Body> body = Install<rizivu::Body>("rizivu/Body", "/usr/scene/body");
    world->SetGravity(zoro::Vector3f(0, 0, -10));
    world->Step(0.1f);
    // Gravity -10 along z over one 0.1 step gives a z velocity of -10 × 0.1 = -1.
    EXPECT_NEAR(body->GetVelocity()[2], -1.0f, 1e-5f);
    EXPECT_EQ(TakeErrors(), "");
}

} // namespace
