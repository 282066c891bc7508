#include <plugin.h>

#include <dazozoziz/core.h>
#include <rubysceneimporter/rubysceneimporter.h>
#include <sexpparser/sexpparser.h>

#include <boost/shared_ptr.hpp>

#include <cstdlib>
#include <iostream>
#include <string>

namespace plugin
{

// One ordered list: later plugin classes take their places in it. A class comes before its base
// where the list says so; bases are resolved only when asked for.
Plugin::Plugin(dazozoziz::Dazozoziz& zg)
{
    const boost::shared_ptr<dazozoziz::Core>& core = zg.GetCore();
    if (!core)
    {
        std::cerr << "(Plugin) FATAL: no core to register the plugin classes with" << std::endl;
        std::abort();
    }
    const std::string bare = "/";
    core->RegisterClassObject(new Class_SexpParser(), bare);
    core->RegisterClassObject(new Class_RubySceneImporter(), bare);
}

Plugin::~Plugin() = default;

} // namespace plugin
