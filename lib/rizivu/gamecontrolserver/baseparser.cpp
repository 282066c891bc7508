/*
 * Registers the abstract parser as a leaf class.
 */
#include <rizivu/gamecontrolserver/baseparser.h>

namespace rizivu
{

void Class_BaseParser::DefineClass()
{
    DefineBaseClass("dazozoziz/Leaf");
}

} // namespace rizivu
