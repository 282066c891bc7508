/*
 * Registers KeepPos with the class system, with Action as its base class.
 */
#include "keeppos.h"

void Class_KeepPos::DefineClass()
{
    DefineBaseClass("Action");
}
