#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

#include "base/check.h"
#include "geometry/Object3D.h"

// A growable list of borrowed object pointers, one per grid cell. It starts
// with 10 slots and doubles whenever it is full; the slots past the last
// object are null. A grid holds a list for each of its cells and most of them
// stay empty, so a list is one pointer wide: null while empty, otherwise the
// address of a block holding the counts followed by the slots. The first
// block is allocated by the first addObject, from a Slab when one is given.
class Object3DVector {
public:
    // Hands out the first blocks of many lists from large chunks, which saves
    // an allocation and its bookkeeping per list. The blocks are released
    // with the slab, which must therefore outlive every list that drew on it;
    // a list that outgrows its first block moves to a block of its own.
    class Slab {
    public:
        Slab() = default;
        Slab(const Slab&) = delete;
        Slab& operator=(const Slab&) = delete;

    private:
        friend class Object3DVector;
        // About 400 KB a chunk: a million-cell grid needs a few dozen, and a
        // small grid leaves most of its one chunk untouched.
        static constexpr int BLOCKS_PER_CHUNK = 4096;

        // Uninitialised memory for one block of FIRST_SLOTS slots.
        void* take() {
            if (usedInLastChunk == BLOCKS_PER_CHUNK) {
                chunks.emplace_back(new std::byte[BLOCKS_PER_CHUNK * blockBytes(FIRST_SLOTS)]);
                usedInLastChunk = 0;
            }
            return chunks.back().get() + usedInLastChunk++ * blockBytes(FIRST_SLOTS);
        }

        std::vector<std::unique_ptr<std::byte[]>> chunks;
        int usedInLastChunk = BLOCKS_PER_CHUNK;  // no chunk yet
    };

    Object3DVector() = default;
    ~Object3DVector() { release(); }
    Object3DVector(const Object3DVector&) = delete;
    Object3DVector& operator=(const Object3DVector&) = delete;
    // The moved-from vector is left empty.
    Object3DVector(Object3DVector&& other) noexcept : block(other.block) { other.block = nullptr; }
    Object3DVector& operator=(Object3DVector&& other) noexcept {
        if (this != &other) {
            release();
            block = other.block;
            other.block = nullptr;
        }
        return *this;
    }

    int getNumObjects() const { return block ? block->num_objects : 0; }
    int getMaxObjects() const { return block ? block->max_objects : FIRST_SLOTS; }

    // With a slab, the first 10 slots come from it (see Slab).
    void addObject(Object3D* o, Slab* slab = nullptr) {
        CHECK(o != 0);
        if (!block) {
            block = slab ? startBlock(slab->take(), FIRST_SLOTS, true) : ownBlock(FIRST_SLOTS);
        } else if (block->num_objects == block->max_objects) {
            grow();
        }
        block->slots()[block->num_objects++] = o;
    }

    Object3D* getObject(int i) const {
        int num_objects = getNumObjects();
        CHECK(i >= 0 && i < num_objects);
        Object3D* const* objects = block->slots();
        CHECK(objects[i] != 0);
        return objects[i];
    }

private:
    static constexpr int FIRST_SLOTS = 10;

    // The counts; the slots follow directly, aligned by the alignas.
    struct alignas(Object3D*) Block {
        int num_objects;
        int max_objects;
        bool borrowed;  // from a Slab, which releases it
        Object3D** slots() { return reinterpret_cast<Object3D**>(this + 1); }
    };

    static constexpr std::size_t blockBytes(int slots) { return sizeof(Block) + slots * sizeof(Object3D*); }

    // An empty block of null slots in memory of blockBytes(slots).
    static Block* startBlock(void* memory, int slots, bool borrowed) {
        Block* started = new (memory) Block{0, slots, borrowed};
        std::uninitialized_fill_n(started->slots(), slots, nullptr);
        return started;
    }

    static Block* ownBlock(int slots) { return startBlock(::operator new(blockBytes(slots)), slots, false); }

    // Twice the slots; the new upper half is null.
    void grow() {
        Block* larger = ownBlock(2 * block->max_objects);
        std::copy_n(block->slots(), block->max_objects, larger->slots());
        larger->num_objects = block->num_objects;
        release();
        block = larger;
    }

    void release() {
        if (block && !block->borrowed) ::operator delete(block);
    }

    Block* block = nullptr;
};
