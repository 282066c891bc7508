#pragma once
// TimedDataArray: a ring of N slots indexed by cycle number, each slot stamped with the cycle that
// wrote it, so a reader can tell a current value from one left over from N cycles before.
#include <array>

template <class T> struct TimedData
{
    T data{};
    int time = -2; // cycle number; -2 marks an empty slot
};

template <class T, int N> class TimedDataArray
{
public:
    // The cycle's slot; negative cycles wrap too (-1 is slot N - 1).
    static int Index(int t)
    {
        const int index = t % N;
        return index < 0 ? index + N : index;
    }

    void Setdata(const T& value, int t)
    {
        ::TimedData<T>& slot = mSlots[Index(t)];
        slot.data = value;
        slot.time = t;
    }

    bool IsDataKnown(int t) const { return mSlots[Index(t)].time == t; }
    const T& Data(int t) const { return mSlots[Index(t)].data; }
    const ::TimedData<T>& TimedData(int t) const { return mSlots[Index(t)]; }

private:
    std::array<::TimedData<T>, N> mSlots;
};
