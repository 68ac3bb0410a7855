// Counts heap allocations in the benchmark programs, to show that
// steady-state work allocates nothing.
#pragma once

namespace benchsupport {

// Calls of operator new since the program started.
long allocations();

}  // namespace benchsupport
