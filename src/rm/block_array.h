// The growing arrays of a mesh builder: entries kept in blocks of a fixed size that never
// move, so that appending never copies what is already there and never first-touches a
// buffer twice the size (a vector's growth at 256,000 normals does both), and an entry keeps
// its address for the array's life.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <memory>
#include <vector>

namespace rm {

// Entries of the trivially copyable `T` in blocks of 2^BlockBits, numbered from 0 in
// appending order. Entries are never removed one by one; the array frees its blocks when
// it goes.
template <class T, int BlockBits>
class BlockArray {
public:
    static constexpr std::size_t BlockSize = std::size_t{1} << BlockBits;

    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }

    // `index` must be below size().
    T& operator[](std::size_t index) {
        assert(index < count);
        return blocks[index >> BlockBits][index & (BlockSize - 1)];
    }
    const T& operator[](std::size_t index) const {
        assert(index < count);
        return blocks[index >> BlockBits][index & (BlockSize - 1)];
    }

    // Appends `value`, starting a block when the last one is full. Throws std::bad_alloc,
    // changing nothing, when no block can be had.
    void push_back(const T& value) {
        if ((count & (BlockSize - 1)) == 0)
            addBlock();
        blocks[count >> BlockBits][count & (BlockSize - 1)] = value;
        ++count;
    }

    // `n` copies of `value` at the end, as n push_backs would add them, each block's share
    // in one run.
    void append(std::size_t n, const T& value) {
        while (n > 0) {
            const std::size_t used = count & (BlockSize - 1);
            if (used == 0)
                addBlock();
            T* const at = blocks[count >> BlockBits].get() + used;
            const std::size_t now = std::min(n, BlockSize - used);
            for (std::size_t k = 0; k < now; ++k)
                at[k] = value;
            count += now;
            n -= now;
        }
    }

    // Calls visit(first, n) for each block in order, with its `n` entries in use: the way
    // to walk every entry at the speed of a plain array.
    template <class Visit>
    void forEachRun(Visit&& visit) const {
        std::size_t left = count;
        for (const std::unique_ptr<T[]>& block : blocks) {
            if (left == 0)
                break;
            const std::size_t n = left < BlockSize ? left : BlockSize;
            visit(block.get(), n);
            left -= n;
        }
    }

private:
    // Apart from push_back, which stays small enough to be inlined where it is called.
    void addBlock() {
        // Both steps may throw; the block list is grown first so nothing leaks.
        blocks.reserve(blocks.size() + 1);
        blocks.push_back(std::make_unique_for_overwrite<T[]>(BlockSize));
    }

    std::vector<std::unique_ptr<T[]>> blocks;
    std::size_t count = 0;
};

} // namespace rm
