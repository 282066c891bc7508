#pragma once
// dazozoziz::GCValue: one interpreter value kept alive against the interpreter's garbage
// collector. While it holds a heap object, the address of mValue is a registered root, exactly
// once; that is why a GCValue is never moved bitwise and a copy registers its own address.
#include <dazozoziz/rubyvalue.h>
#include <string>

namespace dazozoziz
{

class GCValue
{
public:
    GCValue();
    GCValue(const GCValue& value);
    // Explicit: any unsigned long would otherwise pass for an interpreter value.
    explicit GCValue(VALUE value);
    GCValue(bool value);
    GCValue(int value);
    GCValue(float value);
    GCValue(const char* value);
    GCValue(const std::string& value);
    ~GCValue();

    GCValue& operator=(const GCValue& value);
    GCValue& operator=(VALUE value);

    void Set(VALUE value);
    VALUE Get() const;
    bool IsNil() const;

    // Each read leaves the out-value untouched when it returns false.
    bool GetInt(int& value) const;
    bool GetFloat(float& value) const;
    bool GetBool(bool& value) const;
    bool GetString(std::string& value) const;

    // Number of GCValue addresses registered with the collector right now.
    static int GetRegistrationCount();

private:
    void GC_Register();
    void GC_Unregister();

    VALUE mValue;
};

} // namespace dazozoziz
