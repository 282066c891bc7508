/*
 * Registers GetUp with the class system, with Action as its base class.
 */
#include "getup.h"

void Class_GetUp::DefineClass()
{
    DefineBaseClass("Action");
}
