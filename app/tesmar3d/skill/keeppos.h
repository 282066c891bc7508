#pragma once
// KeepPos: the ready stance on the spot, head following the ball. Done after every cycle; the
// decision cycle selects it again while the tactics want it.
#include <tesmar3d/skill/action.h>

class KeepPos : public Action
{
public:
    KeepPos();
    ~KeepPos() override;

    // The parameter is ignored.
    void SetParam(const boost::any& param) override;
    void Execute() override;
    // The crouch of DescendBody with the first arm joints toward -60.
    void Stand(float decay);
};

DECLARE_CLASS(KeepPos);
