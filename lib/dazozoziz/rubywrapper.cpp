#include <dazozoziz/rubywrapper.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <iostream>
#include <vector>

#include <pthread.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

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

// The signals that starting the interpreter takes over. It would defer each to its next interrupt
// check and raise it there as a script error: a plain kill would be ignored, a signal pending
// during the start would raise where nothing catches it, and a later one would only fail the next
// script. They get back what they had before the start (their default in a plain process; the
// simulation server installs its SIGINT handler later, a fuzzer keeps its own).
const int kTakenSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2};

static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler below needs it");

// Written by HoldSignal on whichever thread a signal reaches, so they live outside the guard.
std::atomic<bool> gHeld[NSIG]; // per signal number: arrived during the start, not yet raised
std::atomic<bool> gReleased(false);

// Stands in for the interpreter's handler while it starts. One that ran late on another thread,
// after the guard had raised the held signals, sends its signal again itself; the exchange lets
// only one of the two raise it.
void HoldSignal(int signal, siginfo_t*, void*)
{
    const int savedErrno = errno;
    gHeld[signal] = true;
    if (gReleased && gHeld[signal].exchange(false))
    {
        kill(getpid(), signal);
    }
    errno = savedErrno;
}

class SignalGuard
{
public:
    // Blocks the taken signals and holds every one that arrives until Release. The interpreter's
    // set-up unblocks every signal and keeps a handler that it finds in place: HoldSignal then
    // gets them all, pending ones included. Its own handler would defer them to an interrupt
    // check that either comes during the set-up, which then ends the process with status 1 and
    // no word, or never comes.
    SignalGuard()
    {
        sigemptyset(&mTaken);
        for (const int signal : kTakenSignals)
        {
            sigaddset(&mTaken, signal);
        }
        pthread_sigmask(SIG_BLOCK, &mTaken, &mMask);
        struct sigaction hold = {};
        hold.sa_sigaction = HoldSignal;
        hold.sa_mask = mTaken;
        hold.sa_flags = SA_SIGINFO | SA_RESTART;
        for (std::size_t i = 0; i < kSignalCount; ++i)
        {
            sigaction(kTakenSignals[i], &hold, &mDispositions[i]);
        }
    }

    // Blocks them again and gives the dispositions back. A closed peer must not end the process:
    // writes report EPIPE instead.
    void Reclaim()
    {
        pthread_sigmask(SIG_BLOCK, &mTaken, nullptr);
        for (std::size_t i = 0; i < kSignalCount; ++i)
        {
            sigaction(kTakenSignals[i], &mDispositions[i], nullptr);
        }
        std::signal(SIGPIPE, SIG_IGN);
    }

    // The caller's mask again, then the held signals and those that the interpreter caught
    // meanwhile are raised: each takes effect as it would have without the interpreter (at once,
    // or when the caller unblocks it).
    void Release(const std::vector<int>& caught)
    {
        pthread_sigmask(SIG_SETMASK, &mMask, nullptr);
        gReleased = true;
        for (const int signal : kTakenSignals)
        {
            if (gHeld[signal].exchange(false))
            {
                std::raise(signal);
            }
        }
        for (const int signal : caught)
        {
            std::raise(signal);
        }
    }

private:
    static constexpr std::size_t kSignalCount = sizeof(kTakenSignals) / sizeof(kTakenSignals[0]);

    struct sigaction mDispositions[kSignalCount];
    sigset_t mMask;
    sigset_t mTaken;
};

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

[[gnu::no_sanitize_address]] VALUE SignalNumber(VALUE exception)
{
    return rb_funcallv(exception, rb_intern("signo"), 0, nullptr);
}

// A wait, however short, makes the interpreter look into its own record of caught signals; an
// interrupt check alone would miss those whose notice it dropped while it started.
[[gnu::no_sanitize_address]] VALUE CheckInterrupts(VALUE)
{
    rb_thread_wait_for(timeval{0, 0});
    return Qnil;
}

[[gnu::no_sanitize_address]] VALUE CallFunction(VALUE function)
{
    reinterpret_cast<void (*)()>(function)();
    return Qnil;
}

// The signals that reached the interpreter's own handler, taken from it: each would raise at its
// next interrupt check. Only the instants in which its set-up puts in its handler and then puts
// HoldSignal back leave a signal to it, on a thread other than this one. Any other error there is
// printed.
std::vector<int> TakeCaughtSignals()
{
    std::vector<int> caught;
    // One raise per pending signal; the bound only guards against an interpreter that keeps
    // raising.
    for (std::size_t i = 0; i < sizeof(kTakenSignals) / sizeof(kTakenSignals[0]); ++i)
    {
        int error = 0;
        rb_protect(CheckInterrupts, Qnil, &error);
        if (error == 0)
        {
            break;
        }
        const VALUE exception = rb_errinfo();
        int failed = 0;
        const VALUE number = RTEST(rb_obj_is_kind_of(exception, rb_eSignal))
                                 ? rb_protect(SignalNumber, exception, &failed)
                                 : Qnil;
        if (failed == 0 && FIXNUM_P(number))
        {
            caught.push_back(FIX2INT(number));
            rb_set_errinfo(Qnil);
        }
        else
        {
            RbPrintError();
        }
    }
    return caught;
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

// Script text and the file name that the interpreter's messages give it.
struct FileText
{
    const std::string& text;
    const std::string& fileName;
};

// The stack depths at which the file evaluations now running called eval, outermost first: the
// frames of those calls are no frames of the scripts.
std::vector<long> gEvalDepths;

// A copy of the top-level binding: the file's local variables are its own, as a required file's
// are, while its methods, constants and self are the top level's. Without a binding (and in
// rb_eval_string too) the text would see the locals of whichever script runs it. A binding made
// in a block at the top level isolates as well, but names the file's frames "block in <main>".
[[gnu::no_sanitize_address]] VALUE NewTopLevelBinding()
{
    const VALUE topLevel = rb_const_get(rb_cObject, rb_intern("TOPLEVEL_BINDING"));
    return rb_funcallv(topLevel, rb_intern("dup"), 0, nullptr);
}

// Binding#eval names the file as given instead of "eval". The text ends at its first NUL byte
// there too.
[[gnu::no_sanitize_address]] VALUE EvalFileText(VALUE arguments)
{
    const FileText& script = *reinterpret_cast<const FileText*>(arguments);
    VALUE argv[] = {rb_str_new_cstr(script.text.c_str()), rb_str_new_cstr(script.fileName.c_str())};
    const VALUE binding = NewTopLevelBinding();
    gEvalDepths.push_back(RARRAY_LEN(rb_make_backtrace()));
    return rb_funcallv(binding, rb_intern("eval"), 2, argv);
}

// Whether a running file evaluation called eval at this depth, counted from the bottom of the
// stack.
bool IsEvalDepth(long fromBottom)
{
    for (const long depth : gEvalDepths)
    {
        if (depth == fromBottom)
        {
            return true;
        }
    }
    return false;
}

bool EndsWith(VALUE entry, const std::string& end)
{
    if (!RB_TYPE_P(entry, T_STRING))
    {
        return false;
    }
    const std::string text = ToText(entry);
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The exception (first argument) gets its backtrace (second) without the entries of the running
// file evaluations' own eval calls, so that it shows the scripts' frames only.
[[gnu::no_sanitize_address]] VALUE DropEvalEntries(VALUE arguments)
{
    const VALUE* exceptionAndEntries = reinterpret_cast<const VALUE*>(arguments);
    const VALUE entries = exceptionAndEntries[1];
    const long count = RARRAY_LEN(entries);
    VALUE kept = rb_ary_new();
    for (long i = 0; i < count; ++i)
    {
        const VALUE entry = rb_ary_entry(entries, i);
        if (!IsEvalDepth(count - 1 - i) || !EndsWith(entry, "in `eval'"))
        {
            rb_ary_push(kept, entry);
        }
    }
    return rb_funcallv(exceptionAndEntries[0], rb_intern("set_backtrace"), 1, &kept);
}

void DropEvalFrames(VALUE exception)
{
    if (!RTEST(rb_obj_is_kind_of(exception, rb_eException)))
    {
        return;
    }
    int error = 0;
    const VALUE entries = rb_protect(Backtrace, exception, &error);
    if (error == 0 && RB_TYPE_P(entries, T_ARRAY))
    {
        const VALUE arguments[] = {exception, entries};
        rb_protect(DropEvalEntries, reinterpret_cast<VALUE>(arguments), &error);
    }
    // A failed call replaced $!, which the caller still reports.
    rb_set_errinfo(exception);
}

} // namespace

void RbStartInterpreter()
{
    if (gInterpreterStarted)
    {
        return;
    }
    gInterpreterStarted = true;

    SignalGuard signals;
    ruby_init();
    signals.Reclaim();
    const std::vector<int> caught = TakeCaughtSignals();
    LoadCoreLibrary();
    signals.Release(caught);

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

bool RbCallProtected(void (*function)())
{
    int error = 0;
    rb_protect(CallFunction, reinterpret_cast<VALUE>(function), &error);
    return error == 0;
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
        DropEvalFrames(rb_errinfo());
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

VALUE RbEvalStringWrap(const std::string& text, const std::string& fileName, int& error)
{
    const FileText script = {text, fileName};
    const std::size_t running = gEvalDepths.size();
    error = 0;
    const VALUE result = rb_protect(EvalFileText, reinterpret_cast<VALUE>(&script), &error);
    if (error != 0)
    {
        DropEvalFrames(rb_errinfo());
    }
    gEvalDepths.resize(running);
    if (error != 0)
    {
        RbPrintError();
        return Qnil;
    }
    return result;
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

std::string RbInspect(VALUE value)
{
    const VALUE previous = rb_errinfo();
    std::string text;
    if (!InspectProtected(value, text))
    {
        rb_set_errinfo(previous);
        text = "(value that cannot be inspected)";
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
