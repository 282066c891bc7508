/*
 * Builds a scene server whose scene importer is the RubySceneImporter, with the importer, the
 * S-expression parser and the journaling Recorder registered as test classes, and an empty
 * BaseNode "R" under the active scene as the import root. Tests run graph text through Parse,
 * which prefixes a complete-scene header, and inspect results with Names and the shared Journal.
 * The journal is cleared at both ends of every test and the scene dictionary on teardown, so no
 * test sees what another left. Teardown also expects the importer's parameter stack to be empty
 * again.
 */
#pragma once
// A scene server with the RSG importer installed, a root R below its scene, and the test classes
// registered by bare name.
#include "../../lib/rizivu/support/scenefixture.h"
#include "../../support/tempdir.h"
#include "importertestnodes.h"

#include <dazozoziz/parameterlist.h>
#include <rizivu/sceneserver/basenode.h>
#include <rizivu/sceneserver/scenedict.h>
#include <rizivu/sceneserver/sceneserver.h>
#include <rubysceneimporter/rubysceneimporter.h>
#include <sexpparser/sexpparser.h>

#include <boost/any.hpp>
#include <boost/pointer_cast.hpp>
#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

class ImporterFixture : public SceneFixture
{
protected:
    ImporterFixture()
    {
        RegisterTestClass(new Class_RubySceneImporter());
        RegisterTestClass(new Class_SexpParser());
        RegisterTestClass(new importertest::Class_Recorder());
        importertest::Journal().clear();
        mServer = MakeSceneServer();
        EXPECT_TRUE(mServer->InitSceneImporter("RubySceneImporter"));
        // The server keeps its importer as a child named after the class.
        mImporter =
            boost::dynamic_pointer_cast<RubySceneImporter>(mServer->GetChild("RubySceneImporter"));
        mRoot = Add<rizivu::BaseNode>(ActiveScene(), "rizivu/BaseNode", "R");
        // Drops whatever setup logged, so each test reads only its own messages.
        ForgetLog();
    }
    ~ImporterFixture() override
    {
        importertest::Journal().clear();
        rizivu::SceneDict::GetInstance().Clear();
        // Every import must pop the parameter frames it pushed, even when it fails.
        EXPECT_EQ(0, mImporter->GetParameterStackSize());
    }

    static boost::shared_ptr<dazozoziz::ParameterList>
    Params(const std::vector<boost::any>& values = {})
    {
        boost::shared_ptr<dazozoziz::ParameterList> list(new dazozoziz::ParameterList());
        for (const boost::any& value : values)
        {
            list->AddValue(value);
        }
        return list;
    }

    // A complete scene of this graph expression, read from a string.
    bool Parse(const std::string& graph,
               const boost::shared_ptr<dazozoziz::ParameterList>& parameter = Params())
    {
        // The header "(RSG 0 1)" marks a complete scene that the importer accepts.
        return mImporter->ParseScene("(RSG 0 1)\n" + graph, mRoot, parameter);
    }

    static std::vector<std::string> Names(const boost::shared_ptr<dazozoziz::Leaf>& node)
    {
        std::vector<std::string> names;
        for (const boost::shared_ptr<dazozoziz::Leaf>& child : *node)
        {
            names.push_back(child->GetName());
        }
        return names;
    }

    static const std::vector<std::string>& Journal() { return importertest::Journal(); }

    const TempDir mDir;
    boost::shared_ptr<rizivu::SceneServer> mServer;
    boost::shared_ptr<RubySceneImporter> mImporter;
    boost::shared_ptr<rizivu::BaseNode> mRoot;
};
