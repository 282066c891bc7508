#include "oppmodel.h"

OppModel::OppModel() = default;

OppModel::~OppModel() = default;

void Class_OppModel::DefineClass()
{
    DefineBaseClass("dazozoziz/Leaf");
}
