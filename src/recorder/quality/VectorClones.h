#pragma once

// Marks a hot loop function to be compiled for the wider vector units as well; the dynamic
// loader picks the version the processor runs. The library is built without fused
// multiply-adds, so every version rounds the same way.
#if defined(__x86_64__) && defined(__GNUC__)
#define QUORVEL_VECTOR_CLONES __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define QUORVEL_VECTOR_CLONES
#endif
