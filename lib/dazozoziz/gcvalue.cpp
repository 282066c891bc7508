#include <dazozoziz/gcvalue.h>

#include <dazozoziz/numbertext.h>
#include <dazozoziz/rubywrapper.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace dazozoziz
{

namespace
{

int gRegistrationCount = 0;

// Heap objects exist only inside a running interpreter; making one earlier would crash somewhere
// deep in the collector, so stop here with the reason.
void RequireInterpreter(const char* what)
{
    if (!RbIsInterpreterStarted())
    {
        std::fprintf(stderr, "(GCValue) FATAL: %s before the interpreter was started\n", what);
        std::abort();
    }
}

bool FixnumToInt(VALUE value, int& result)
{
    if (!FIXNUM_P(value))
    {
        return false;
    }
    const long number = FIX2LONG(value);
    if (number < INT_MIN || number > INT_MAX)
    {
        return false;
    }
    result = static_cast<int>(number);
    return true;
}

} // namespace

GCValue::GCValue() : mValue(Qnil) {}

GCValue::GCValue(const GCValue& value) : mValue(Qnil)
{
    Set(value.mValue);
}

GCValue::GCValue(VALUE value) : mValue(Qnil)
{
    Set(value);
}

GCValue::GCValue(bool value) : mValue(value ? Qtrue : Qfalse) {}

// Every int is a Fixnum on a 64-bit interpreter, so no heap object is made here.
GCValue::GCValue(int value) : mValue(rb_int2inum(value)) {}

GCValue::GCValue(float value) : mValue(Qnil)
{
    RequireInterpreter("a Float value");
    Set(rb_float_new(static_cast<double>(value)));
}

// A null text has nothing to copy; the interpreter would raise outside any protection.
GCValue::GCValue(const char* value) : mValue(Qnil)
{
    if (value != nullptr)
    {
        RequireInterpreter("a String value");
        Set(rb_str_new_cstr(value));
    }
}

GCValue::GCValue(const std::string& value) : GCValue(value.c_str()) {}

GCValue::~GCValue()
{
    GC_Unregister();
}

GCValue& GCValue::operator=(const GCValue& value)
{
    Set(value.mValue);
    return *this;
}

GCValue& GCValue::operator=(VALUE value)
{
    Set(value);
    return *this;
}

void GCValue::Set(VALUE value)
{
    GC_Unregister();
    mValue = value;
    GC_Register();
}

VALUE GCValue::Get() const
{
    return mValue;
}

bool GCValue::IsNil() const
{
    return NIL_P(mValue);
}

bool GCValue::GetInt(int& value) const
{
    if (FixnumToInt(mValue, value))
    {
        return true;
    }
    if (!RB_FLOAT_TYPE_P(mValue))
    {
        return false;
    }
    // The bounds are the first values whose truncation leaves the int range; NaN fails both.
    const double number = RFLOAT_VALUE(mValue);
    if (!(number > -2147483649.0 && number < 2147483648.0))
    {
        return false;
    }
    value = static_cast<int>(number);
    return true;
}

bool GCValue::GetFloat(float& value) const
{
    double number = 0.0;
    if (RB_FLOAT_TYPE_P(mValue))
    {
        number = RFLOAT_VALUE(mValue);
    }
    else if (FIXNUM_P(mValue))
    {
        number = static_cast<double>(FIX2LONG(mValue));
    }
    else if (RB_TYPE_P(mValue, T_BIGNUM))
    {
        // Beyond 16 bytes no float can hold it; and the interpreter's conversion of a value too
        // large for a double warns, which a script can turn into a raise across this frame.
        if (rb_absint_size(mValue, nullptr) > sizeof(float) * 4)
        {
            return false;
        }
        number = rb_big2dbl(mValue);
    }
    else
    {
        return false;
    }
    // Non-finite counts as missing, also where narrowing overflows.
    const float narrowed = static_cast<float>(number);
    if (!std::isfinite(narrowed))
    {
        return false;
    }
    value = narrowed;
    return true;
}

bool GCValue::GetBool(bool& value) const
{
    if (mValue == Qtrue || mValue == Qfalse)
    {
        value = (mValue == Qtrue);
        return true;
    }
    return false;
}

bool GCValue::GetString(std::string& value) const
{
    if (RB_TYPE_P(mValue, T_STRING))
    {
        const char* text = RSTRING_PTR(mValue);
        const long length = RSTRING_LEN(mValue);
        const void* nul = std::memchr(text, '\0', static_cast<size_t>(length));
        value.assign(text, nul != nullptr ? static_cast<const char*>(nul) : text + length);
        return true;
    }
    int number = 0;
    if (FixnumToInt(mValue, number))
    {
        value = std::to_string(number);
        return true;
    }
    if (RB_FLOAT_TYPE_P(mValue))
    {
        value = FormatDouble(static_cast<float>(RFLOAT_VALUE(mValue)));
        return true;
    }
    return false;
}

int GCValue::GetRegistrationCount()
{
    return gRegistrationCount;
}

// Immediates (nil, true, false, Fixnum, static Symbol, flonum) are no objects the collector could
// free, so only heap objects are registered.
void GCValue::GC_Register()
{
    if (RB_SPECIAL_CONST_P(mValue))
    {
        return;
    }
    RequireInterpreter("a heap value");
    rb_gc_register_address(&mValue);
    ++gRegistrationCount;
}

void GCValue::GC_Unregister()
{
    if (RB_SPECIAL_CONST_P(mValue))
    {
        return;
    }
    rb_gc_unregister_address(&mValue);
    --gRegistrationCount;
}

} // namespace dazozoziz
