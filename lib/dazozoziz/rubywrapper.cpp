#include <dazozoziz/rubywrapper.h>

#include <csignal>
#include <cstdio>
#include <iostream>

namespace dazozoziz
{

namespace
{

bool gInterpreterStarted = false;

// ruby_init alone leaves the core library half loaded; processing an empty "-e" program finishes
// the set-up (load path, prelude) without running anything.
void LoadCoreLibrary()
{
    static char program[] = "tesmar3d";
    static char disable[] = "--disable=gems,rubyopt,did_you_mean,error_highlight";
    static char execute[] = "-e";
    static char empty[] = "";
    static char* argv[] = {program, disable, execute, empty};
    ruby_options(4, argv);
}

// The interpreter defers these signals to itself, which would make a plain kill ignored; SIGINT
// stays its own until the simulation loop installs a handler. A closed peer must not end the
// process: writes report EPIPE instead.
void RestoreSignals()
{
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGHUP, SIG_DFL);
    std::signal(SIGQUIT, SIG_DFL);
    std::signal(SIGPIPE, SIG_IGN);
}

// The callees of rb_protect below are left with the interpreter's __builtin_longjmp when they
// raise, which AddressSanitizer does not see; an instrumented frame would stay poisoned.
[[gnu::no_sanitize_address]] VALUE Intern(VALUE name)
{
    const std::string& text = *reinterpret_cast<const std::string*>(name);
    return static_cast<VALUE>(rb_intern2(text.data(), static_cast<long>(text.size())));
}

[[gnu::no_sanitize_address]] VALUE Inspect(VALUE value)
{
    return rb_inspect(value);
}

[[gnu::no_sanitize_address]] VALUE Backtrace(VALUE exception)
{
    return rb_funcallv(exception, rb_intern("backtrace"), 0, nullptr);
}

// A String's bytes as they are, embedded NULs included.
std::string ToText(VALUE string)
{
    return std::string(RSTRING_PTR(string),
                       static_cast<std::string::size_type>(RSTRING_LEN(string)));
}

// Inspecting runs the exception's own code, which may raise in turn.
bool InspectProtected(VALUE value, std::string& text)
{
    int error = 0;
    const VALUE inspected = rb_protect(Inspect, value, &error);
    if (error != 0 || !RB_TYPE_P(inspected, T_STRING))
    {
        return false;
    }
    text = ToText(inspected);
    return true;
}

// The entries of the exception's own backtrace; none when it has none or cannot give them.
void PrintBacktrace(VALUE exception)
{
    int error = 0;
    const VALUE entries = rb_protect(Backtrace, exception, &error);
    if (error != 0 || !RB_TYPE_P(entries, T_ARRAY))
    {
        return;
    }
    for (long i = 0; i < RARRAY_LEN(entries); ++i)
    {
        const VALUE entry = rb_ary_entry(entries, i);
        if (RB_TYPE_P(entry, T_STRING))
        {
            std::cout << "\tfrom " << ToText(entry) << "\n";
        }
    }
}

} // namespace

void RbStartInterpreter()
{
    if (gInterpreterStarted)
    {
        return;
    }
    gInterpreterStarted = true;

    ruby_init();
    LoadCoreLibrary();
    RestoreSignals();

    // Without sync the interpreter's own output buffer is lost at exit when stdout is a pipe.
    int error = 0;
    rb_eval_string_protect("$stdout.sync = true", &error);
    if (error != 0)
    {
        rb_set_errinfo(Qnil);
        std::fprintf(stderr, "(ScriptServer) ERROR: cannot make the interpreter's output "
                             "unbuffered\n");
    }
}

bool RbIsInterpreterStarted()
{
    return gInterpreterStarted;
}

VALUE RbEvalStringWrap(const std::string& text, int& error)
{
    error = 0;
    const VALUE result = rb_eval_string_protect(text.c_str(), &error);
    if (error != 0)
    {
        RbPrintError();
        return Qnil;
    }
    return result;
}

VALUE RbEvalStringWrap(const std::string& text)
{
    int error = 0;
    return RbEvalStringWrap(text, error);
}

[[gnu::no_sanitize_address]] VALUE RbFuncallWrap(VALUE arguments)
{
    const RbArguments& call = *reinterpret_cast<const RbArguments*>(arguments);
    return rb_funcallv(call.receiver, call.id, call.n, call.argv);
}

bool RbInternProtected(const std::string& name, ID& id)
{
    int error = 0;
    const VALUE interned = rb_protect(Intern, reinterpret_cast<VALUE>(&name), &error);
    if (error != 0)
    {
        return false;
    }
    id = static_cast<ID>(interned);
    return true;
}

std::string RbGetError()
{
    const VALUE exception = rb_errinfo();
    std::string text;
    if (!InspectProtected(exception, text))
    {
        // The failed inspection replaced $!; the caller still asks about the first exception.
        if (NIL_P(exception) || RTEST(rb_obj_is_kind_of(exception, rb_eException)))
        {
            rb_set_errinfo(exception);
        }
        text = "(exception that cannot be inspected)";
    }
    return text;
}

void RbPrintError()
{
    const VALUE exception = rb_errinfo();
    std::cout << RbGetError() << "\n";
    PrintBacktrace(exception);
    std::cout.flush();
    rb_set_errinfo(Qnil);
}

} // namespace dazozoziz
