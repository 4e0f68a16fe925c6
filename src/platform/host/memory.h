// Memory blocks for the record store.
#pragma once

#include <cstddef>

// nullptr when the allocation fails.
void* platform_alloc(size_t bytes);
void platform_free(void* block);
