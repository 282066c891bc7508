/*
 * Declares that the WalkTo class derives from the Walk base class.
 */
#include "walkto.h"

void Class_WalkTo::DefineClass()
{
    DefineBaseClass("Walk");
}
