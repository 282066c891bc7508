#pragma once
// The interpreter's value type alone. The full interpreter header renames C library functions
// with macros (vsnprintf, snprintf, ...); through the class objects it would reach every
// component. Only the code that calls into the interpreter includes it.
#include <ruby/config.h>
#include <ruby/internal/value.h>
