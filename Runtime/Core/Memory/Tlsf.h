// Two-level segregated fit pools: constant-time allocation and free inside one memory range
// that carries its control structure at its start.
#pragma once

#include <cstddef>

using tlsf_t = void*;
using tlsf_walker = void (*)(void* ptr, size_t size, int used, void* user);

// Pool sizes (rounded down to 4) accepted by tlsf_create.
const size_t kTlsfMinPoolSize = 3208;
const size_t kTlsfMaxPoolSize = 1073745020;

// Null (after printing the accepted range) when bytes lie outside it.
tlsf_t tlsf_create(void* mem, size_t bytes);
void tlsf_destroy(tlsf_t tlsf);
void* tlsf_malloc(tlsf_t tlsf, size_t bytes);
void tlsf_free(tlsf_t tlsf, void* ptr);
// Grows in place when the following block is free and large enough; otherwise allocates,
// copies and frees. Null (the old block kept) when the pool cannot serve.
void* tlsf_realloc(tlsf_t tlsf, void* ptr, size_t size);
size_t tlsf_block_size(void* ptr);
// 0 when the free lists and bitmaps agree; otherwise the negated number of failed checks.
int tlsf_check(tlsf_t tlsf);
// Calls walker for every block of the pool; with no walker, prints each block.
void tlsf_walk_heap(tlsf_t tlsf, tlsf_walker walker, void* user);
// Negated number of inconsistencies met walking the physical blocks.
int tlsf_check_pool(tlsf_t tlsf);
size_t tlsf_size();
