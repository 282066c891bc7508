/*
 * Declares that the Walk class derives from the Action base class.
 */
#include "walk.h"

void Class_Walk::DefineClass()
{
    DefineBaseClass("Action");
}
