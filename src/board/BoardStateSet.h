#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// A set of packed board states, each `words` 64-bit words long, numbered in the order they were added.
// Open addressing keeps it compact: the solver holds millions of them. Callers that look one state up
// in several sets hash it once and may prefetch its slot before the lookups.
class BoardStateSet {
  public:
    static constexpr std::size_t NOT_FOUND = static_cast<std::size_t>(-1);

    explicit BoardStateSet(std::size_t words);

    std::size_t Size() const { return size_; }
    std::size_t Words() const { return words_; }
    const std::uint64_t* State(std::size_t index) const { return &arena_[index * words_]; }

    // The same for every set of the same word count.
    std::uint32_t Hash(const std::uint64_t* state) const;
    void Prefetch(std::uint32_t hash) const;

    // The state's number, or NOT_FOUND.
    std::size_t Find(const std::uint64_t* state, std::uint32_t hash) const;
    std::size_t Find(const std::uint64_t* state) const { return Find(state, Hash(state)); }
    // Adds the state when it is new. Returns its number and whether it was added.
    std::pair<std::size_t, bool> Insert(const std::uint64_t* state, std::uint32_t hash);
    std::pair<std::size_t, bool> Insert(const std::uint64_t* state) { return Insert(state, Hash(state)); }

  private:
    // Slots are found from the hash alone, so growing never reads the states again.
    std::size_t SlotOf(std::uint32_t hash) const {
        return static_cast<std::size_t>((static_cast<std::uint64_t>(hash) * slots_.size()) >> 32);
    }
    bool Same(std::size_t index, const std::uint64_t* state) const;
    void Grow();

    std::size_t words_;
    std::size_t size_ = 0;
    std::vector<std::uint64_t> arena_;
    // 0 for an empty slot, else the hash in the upper half above (number + 1) in the lower.
    std::vector<std::uint64_t> slots_;
};
