#pragma once

#include <cstddef>

// Blocks that grow large (a long list's columns while it is read), mapped
// apart from the heap, aligned to the 2 MiB pages the kernel may back them
// with and advised so: on the heap a reading of 10^6 rows took some 30000
// page faults of 4 KiB, each a trap that costs some 10 µs in a virtual
// machine.  Where the kernel gives no huge pages they are plain mappings.
namespace LargeBlocks {

// A growing block moves here from this size on.
constexpr std::size_t From = std::size_t(256) << 10;

// `block` (null for a new one), mapped here with `*mapped` bytes, made to
// hold `bytes` (not 0): grown by whole huge pages with its pages moved, not
// copied, or trimmed to whole pages.  Null, the block untouched, when the
// system gives no more.
void* resize(void* block, std::size_t* mapped, std::size_t bytes);

// Gives a block back.
void release(void* block, std::size_t mapped);

// The bytes mapped here and not given back: the heap's own figures leave
// them out.
std::size_t mappedBytes();

} // namespace LargeBlocks
