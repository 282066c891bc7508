/*
 * Class definition of Kickoff, which only names Action as its base class.
 */
#include "kickoff.h"

void Class_Kickoff::DefineClass()
{
    DefineBaseClass("Action");
}
