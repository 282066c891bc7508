#pragma once
// The embedded interpreter: one per process, started once and never shut down. Every entry into
// it from C++ goes through a protected call here, so that a raise never unwinds C++ frames.
#include <ruby.h>

#include <string>

namespace dazozoziz
{

// The argument block of a protected method call (RbFuncallWrap under rb_protect).
struct RbArguments
{
    VALUE receiver;
    ID id;
    int n;
    VALUE* argv;
};

// Starts the interpreter with its core library fully loaded; later calls do nothing. The caller's
// outermost frame must have set the interpreter's stack base (RUBY_INIT_STACK in main). Signals
// keep the dispositions they had: the interpreter never defers one, and a signal that arrives
// during the start takes effect once it is done.
void RbStartInterpreter();

bool RbIsInterpreterStarted();

// Calls function under protection; false when it raised, its exception left in $! for the caller
// to report and clear.
bool RbCallProtected(void (*function)());

// Evaluates text at the top level. On a script error, error is non-zero, the error is printed
// (RbPrintError) and the result is nil.
VALUE RbEvalStringWrap(const std::string& text, int& error);
VALUE RbEvalStringWrap(const std::string& text);
// The same, with the interpreter's messages and backtraces naming fileName for the text, and with
// local variables of the text's own, whoever runs it.
VALUE RbEvalStringWrap(const std::string& text, const std::string& fileName, int& error);

// The callee of rb_protect for a method call; arguments is the address of an RbArguments.
VALUE RbFuncallWrap(VALUE arguments);

// rb_intern under protection; false when the interpreter raised, its exception left in $! for
// the caller to report and clear.
bool RbInternProtected(const std::string& name, ID& id);

// The inspected text of the last exception ($!).
std::string RbGetError();

// The inspected text of value; $! is left as it was.
std::string RbInspect(VALUE value);

// Writes the last exception's inspected text and its own backtrace, one "\tfrom " line per entry,
// to standard output, flushed, and clears the exception.
void RbPrintError();

} // namespace dazozoziz
