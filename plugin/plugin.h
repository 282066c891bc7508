#pragma once
// plugin::Plugin: makes the plugin classes known to the object framework. Its constructor
// registers the class object of every plugin class directly below "/classes", so that scripts,
// scene files and the framework create them by bare class name ("SexpParser",
// "RubySceneImporter"). The application builds it once, after the framework has registered its
// own classes and before any script runs; the core owns the class objects from then on, and
// destroying the plugin object unregisters nothing. Destroying it empties the soccer helpers'
// caches, so that the nodes they hold go before the framework does.
#include <dazozoziz/dazozoziz.h>

namespace plugin
{

class Plugin
{
public:
    explicit Plugin(dazozoziz::Dazozoziz& zg);
    virtual ~Plugin();
};

} // namespace plugin
