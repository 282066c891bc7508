/*
 * Class definition of Kick, which only names Action as its base class.
 */
#include "kick.h"

void Class_Kick::DefineClass()
{
    DefineBaseClass("Action");
}
