#pragma once
// Objects that the audio thread may still hold, freed once it has passed a block
// boundary: the way the MIDI manager replaces its controller map and its devices
// without a lock.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace fxbase {

// The audio thread calls pass_block_boundary at the start of each block, before it
// touches any shared object; everything it used in earlier blocks (and in calls between
// blocks, such as effProcessEvents) is then released. retire and collect run on the
// user-interface thread only.
class BlockRetireList {
public:
    BlockRetireList() = default;
    BlockRetireList(const BlockRetireList&) = delete;
    BlockRetireList& operator=(const BlockRetireList&) = delete;

    // Audio thread. No allocation, no lock. Sequentially consistent, as must be the
    // stores that unpublish an object and the audio thread's loads of those pointers:
    // then a retire that saw the old count was published before this boundary.
    void pass_block_boundary() { epoch_.fetch_add(1, std::memory_order_seq_cst); }

    // User-interface thread, after the object was unpublished (its pointer swapped out):
    // keeps it until the audio thread passed a block boundary, then frees it.
    template <class T>
    void retire(std::unique_ptr<T> object)
    {
        if (object) {
            const std::uint32_t epoch = epoch_.load(std::memory_order_seq_cst);
            entries_.push_back({std::shared_ptr<const void>(std::move(object)), epoch});
        }
        collect();
    }
    template <class T>
    void retire(const T* object)
    {
        retire(std::unique_ptr<const T>(object));
    }

    // Frees what the audio thread can no longer hold.
    void collect()
    {
        const std::uint32_t now = epoch_.load(std::memory_order_seq_cst);
        std::size_t kept = 0;
        for (auto& entry : entries_) {
            if (entry.epoch == now) {
                entries_[kept++] = std::move(entry);
            }
        }
        entries_.resize(kept);
    }

    // When no audio thread can run any more (destruction): frees everything.
    void clear() { entries_.clear(); }
    std::size_t get_pending_count() const { return entries_.size(); }

private:
    struct Entry {
        std::shared_ptr<const void> object;
        std::uint32_t epoch;
    };
    std::atomic<std::uint32_t> epoch_{0};
    std::vector<Entry> entries_;
};

}  // namespace fxbase
