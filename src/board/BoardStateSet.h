#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// A set of packed board states, each `words` 64-bit words long, numbered in the order they were added.
// Open addressing keeps it compact: the solver holds millions of them.
class BoardStateSet {
  public:
    static constexpr std::size_t NOT_FOUND = static_cast<std::size_t>(-1);

    explicit BoardStateSet(std::size_t words);

    std::size_t Size() const { return size_; }
    std::size_t Words() const { return words_; }
    const std::uint64_t* State(std::size_t index) const { return &arena_[index * words_]; }

    // The state's number, or NOT_FOUND.
    std::size_t Find(const std::uint64_t* state) const;
    // Adds the state when it is new. Returns its number and whether it was added.
    std::pair<std::size_t, bool> Insert(const std::uint64_t* state);

  private:
    std::uint64_t Hash(const std::uint64_t* state) const;
    bool Same(std::size_t index, const std::uint64_t* state) const;
    void Grow();

    std::size_t words_;
    std::size_t size_ = 0;
    std::vector<std::uint64_t> arena_;
    // 0 for an empty slot, else the hash's upper half above (number + 1).
    std::vector<std::uint64_t> slots_;
    std::size_t mask_ = 0;
};
