/*
 * Fills pool blocks of many sizes with patterns while another size comes and goes, then checks
 * that a freed block is reused; Free takes the size again, so the tests pass the number each block
 * was allocated with.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/core/block_pool.h"

using platform::BlockPool;

namespace {

bool Aligned(const void* p) {
    return reinterpret_cast<std::uintptr_t>(p) % 16 == 0;
}

// Blocks of one size live side by side without overlapping, whatever else is handed out between.
TEST(BlockPoolTest, HandsOutAlignedBlocksThatDoNotOverlap) {
    for (std::size_t size : {1u, 8u, 16u, 17u, 200u, 1024u, 1025u, 5000u}) {
        SCOPED_TRACE(size);
        std::vector<unsigned char*> blocks;
        for (int i = 0; i < 300; ++i) {
            auto* block = static_cast<unsigned char*>(BlockPool::Allocate(size));
            ASSERT_TRUE(Aligned(block));
            // The fill stays in place until the last block is handed out, so a later block that
            // overlapped an earlier one shows up below as a wrong byte.
            std::memset(block, i & 0xff, size);
            blocks.push_back(block);
            BlockPool::Free(BlockPool::Allocate(size + 32), size + 32);
        }
        for (int i = 0; i < 300; ++i)
            for (std::size_t b = 0; b < size; ++b)
                ASSERT_EQ(blocks[i][b], i & 0xff) << "block " << i << " byte " << b;
        for (auto* block : blocks)
            BlockPool::Free(block, size);
    }
}

TEST(BlockPoolTest, AFreedBlockServesTheNextRequestOfItsSize) {
    void* first = BlockPool::Allocate(40);
    BlockPool::Free(first, 40);
    // 40 and 48 bytes round to the same block size.
    void* again = BlockPool::Allocate(48);
    EXPECT_EQ(again, first);
    // The first block is in use again by now, so a pool that handed it out twice would return an
    // equal pointer here.
    void* other = BlockPool::Allocate(48);
    EXPECT_NE(other, first);
    BlockPool::Free(again, 48);
    BlockPool::Free(other, 48);
}

}  // namespace
