/*
 * Class definition of Shoot, which only names Action as its base class.
 */
#include "shoot.h"

void Class_Shoot::DefineClass()
{
    DefineBaseClass("Action");
}
