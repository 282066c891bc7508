#pragma once
// GetUp: brings a fallen robot back onto its feet. The first cycle of a run classifies the fall
// (front, back or anything else); then a fixed sequence of whole-body postures plays, each held
// for a counted number of cycles. A posture held too long, or a last generic posture with too
// little weight on the feet, restarts the generic sequence.
#include <tesmar3d/skill/action.h>

class GetUp : public Action
{
public:
    enum ePhase
    {
        NONE = 0,
        ABNORMAL = 1,
        LAY_DOWN = 2,
        LAY_DOWN_F = 3,
        SEATM = 4,
        GETUP_AM = 5,
        GETUP_BM = 6,
        GETUP_CM = 7,
        GETUP_AF = 8,
        GETUP_BF = 9,
        GETUP_CF = 10,
        SEAT = 11,
        GETUP_AB = 12,
        GETUP_BB = 13,
        GETUP_CB = 14,
        GETUP_C = 15,
        GETUP_SIDE = 16
    };

    // Leg posture of GETUP_AF/GETUP_AM (hip pitch and knee are 98.5 and -113 there, not A_LEG_3/4)
    // and of GETUP_BF/GETUP_BM, degrees.
    static constexpr float A_LEG_1 = -57.0f;
    static constexpr float A_LEG_2 = 26.4f;
    static constexpr float A_LEG_3 = 73.5f;
    static constexpr float A_LEG_4 = -63.0f;
    static constexpr float A_LEG_5 = 36.6f;
    static constexpr float A_LEG_6 = 45.0f;
    static constexpr float B_LEG_1 = -37.23f;
    static constexpr float B_LEG_2 = 28.18f;
    static constexpr float B_LEG_3 = 86.56f;
    static constexpr float B_LEG_4 = -91.94f;
    static constexpr float B_LEG_5 = 45.15f;
    static constexpr float B_LEG_6 = 41.97f;
    static constexpr int MAX_PHASE_CYCLES = 50;

    GetUp();
    ~GetUp() override;

    // The value is ignored: starts a new run that measures the fall again.
    void SetParam(const boost::any& param) override;
    void Execute() override;

    ePhase mPhase;
    ePhase mLastPhase;
    int mPhaseCounter;
    bool mBegin;
    eFallDir mFallDir;

private:
    ePhase NextPhase();
    ePhase NextFront();
    ePhase NextBack();
    ePhase NextGeneric();
    void Play(ePhase phase);
    // Joints first..last toward target.
    void Drive(int first, int last, float target, float maxVel);
    void LayDown();
    void Seat();
    void GetUpAB();
    void GetUpBB();
    void GetUpCB();
    void GetUpAF();
    void GetUpBF();
    void GetUpCF();
    void SeatM();
    void GetUpAM();
    void GetUpBM();
    void GetUpCM();
    void LegsA(float maxVel);
    void LegsB(float maxVel);
    void HelpLay(eFallDir fd);
};

DECLARE_CLASS(GetUp);
