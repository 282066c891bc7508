#pragma once
// Counts the heap blocks alive in the whole program: the global operator new and delete of every
// form are replaced while this support is linked in. For benchmarks and allocation checks that ask
// whether a steady loop leaves blocks behind, or how many blocks one call asks for.
#include <cstdint>

namespace allocationcounter
{

// Blocks allocated through operator new and not yet deleted.
std::int64_t Live();

// Blocks allocated through operator new since the program started, deleted or not.
std::int64_t Total();

} // namespace allocationcounter
