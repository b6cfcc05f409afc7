// freemem: makes the system give back cached memory by taking, touching and freeing as many bytes as the
// host reports free or inactive.
#pragma once
#include <cstddef>
#include <cstdint>

// Page size x (free + inactive pages). The product is worked out in 64 bits and capped at INT32_MAX, the
// largest count the 32-bit result (and the "%d" of the log line) can hold, so a host with more than 2 GiB
// free takes 2 GiB instead of a wrapped-around (possibly tiny or negative) amount.
std::int32_t GetBytesToMalloc();

// Writes zeros over every byte of the block in a way the optimiser cannot drop, so each page really gets
// backed by memory.
void ZeroFill(void* block, std::size_t bytes);

// The whole run: take GetBytesToMalloc() bytes, log "Processing N bytes", zero-fill, free. Always 0.
int FreeMemory();
