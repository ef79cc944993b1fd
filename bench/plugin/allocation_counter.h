// Counts every call of the global operator new in the process, the dlopen'ed library's included.
#pragma once

#include <cstdint>

uint64_t AllocationCount();
