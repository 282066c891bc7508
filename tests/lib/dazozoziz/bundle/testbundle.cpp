// A class bundle with one class, registered under its bare name.
#include <dazozoziz/class.h>
#include <dazozoziz/classobject.h>
#include <dazozoziz/leaf.h>

#include <boost/shared_ptr.hpp>

#include <list>

namespace bundletest
{

class BundleThing : public dazozoziz::Leaf
{
};

DECLARE_CLASS(BundleThing);

void Class_BundleThing::DefineClass()
{
    DefineBaseClass("dazozoziz/Leaf");
}

} // namespace bundletest

extern "C" void Dazozoziz_RegisterBundle(std::list<boost::shared_ptr<dazozoziz::Class>>& classes)
{
    classes.push_back(boost::shared_ptr<dazozoziz::Class>(new bundletest::Class_BundleThing()));
}
