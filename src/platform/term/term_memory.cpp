// Memory blocks for the record store in the real programs.
#include <cstdlib>

#include "platform/host/memory.h"

void* platform_alloc(size_t bytes) { return std::malloc(bytes); }
void platform_free(void* block) { std::free(block); }
