/*
 * Registers Block with the class system, with Action as its base class.
 */
#include "block.h"

void Class_Block::DefineClass()
{
    DefineBaseClass("Action");
}
