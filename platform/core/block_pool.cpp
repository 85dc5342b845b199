#include "platform/core/block_pool.h"

#include <array>
#include <memory>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define CORVANTH_POISON(block, size) ASAN_POISON_MEMORY_REGION(block, size)
#define CORVANTH_UNPOISON(block, size) ASAN_UNPOISON_MEMORY_REGION(block, size)
#else
#define CORVANTH_POISON(block, size)
#define CORVANTH_UNPOISON(block, size)
#endif

namespace platform {

namespace {

constexpr std::size_t kGrain = 16;
constexpr std::size_t kLargest = 1024;
constexpr std::size_t kSlabBytes = 64 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

struct SizeClass {
    FreeBlock* freed = nullptr;
    // The part of the newest slab not handed out yet.
    std::byte* next = nullptr;
    std::byte* end = nullptr;
};

struct Pool {
    std::array<SizeClass, kLargest / kGrain> classes;
    std::vector<std::unique_ptr<std::byte[]>> slabs;
};

// Never destroyed: objects may still be freed while the program exits.
Pool& ThePool() {
    static Pool* pool = new Pool;
    return *pool;
}

bool Pooled(std::size_t size) {
    return size > 0 && size <= kLargest;
}

std::size_t BlockSize(std::size_t size) {
    return (size + kGrain - 1) / kGrain * kGrain;
}

}  // namespace

void* BlockPool::Allocate(std::size_t size) {
    if (!Pooled(size)) return ::operator new(size);
    Pool& pool = ThePool();
    const std::size_t blockSize = BlockSize(size);
    SizeClass& sizeClass = pool.classes[blockSize / kGrain - 1];
    if (FreeBlock* block = sizeClass.freed) {
        CORVANTH_UNPOISON(block, blockSize);
        sizeClass.freed = block->next;
        return block;
    }
    if (static_cast<std::size_t>(sizeClass.end - sizeClass.next) < blockSize) {
        pool.slabs.push_back(std::make_unique_for_overwrite<std::byte[]>(kSlabBytes));
        sizeClass.next = pool.slabs.back().get();
        sizeClass.end = sizeClass.next + kSlabBytes;
    }
    void* block = sizeClass.next;
    sizeClass.next += blockSize;
    return block;
}

void BlockPool::Free(void* block, std::size_t size) {
    if (!block) return;
    if (!Pooled(size)) {
        ::operator delete(block);
        return;
    }
    const std::size_t blockSize = BlockSize(size);
    SizeClass& sizeClass = ThePool().classes[blockSize / kGrain - 1];
    sizeClass.freed = new (block) FreeBlock{sizeClass.freed};
    // A freed block is out of bounds for sanitizer builds until it is handed out again; its link
    // to the next free block is read only by the pool.
    CORVANTH_POISON(block, blockSize);
}

}  // namespace platform
