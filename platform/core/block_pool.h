#pragma once

#include <cstddef>

namespace platform {

// Storage for scene objects and components. Blocks are cut by size (rounded up to 16 bytes) from
// large slabs and kept for reuse when freed, so building or unloading a scene of many objects makes
// no trip to the general allocator per object, and objects made one after another lie side by side.
// The memory stays with the pool for later scenes; sizes above 1 KB go to the general allocator.
// In sanitizer builds a freed block can't be touched until it is handed out again. Main thread only.
class BlockPool {
  public:
    static void* Allocate(std::size_t size);
    static void Free(void* block, std::size_t size);
};

// An allocator over the block pool, for what scene objects and components keep beside themselves.
template <class T>
struct BlockAllocator {
    using value_type = T;
    BlockAllocator() = default;
    template <class U>
    BlockAllocator(const BlockAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(BlockPool::Allocate(n * sizeof(T))); }
    void deallocate(T* block, std::size_t n) { BlockPool::Free(block, n * sizeof(T)); }
    template <class U>
    bool operator==(const BlockAllocator<U>&) const {
        return true;
    }
};

}  // namespace platform
