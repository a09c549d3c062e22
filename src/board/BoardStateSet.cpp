/*
 * Keeps the states end to end in one array and finds them through a table of hash and number
 * pairs. Find and Insert start at the slot the hash gives and step forward, wrapping at the end,
 * until they meet the state or an empty slot. Entries are never removed, so an empty slot proves
 * the state is absent. Full states are compared only when the 32-bit hashes agree.
 */
#include "board/BoardStateSet.h"

#include <algorithm>

namespace {

constexpr std::size_t INITIAL_SLOTS = 1024;
constexpr std::uint64_t INDEX_MASK = 0xffffffffull;

std::uint64_t Mix(std::uint64_t value) {
    value ^= value >> 33;
    value *= 0xff51afd7ed558ccdull;
    value ^= value >> 33;
    value *= 0xc4ceb9fe1a85ec53ull;
    value ^= value >> 33;
    return value;
}

// The number is stored plus one so that hash 0 with number 0 does not look like an empty slot. It
// must fit the lower 32 bits, or it would run into the hash.
std::uint64_t Entry(std::uint32_t hash, std::size_t index) {
    return (static_cast<std::uint64_t>(hash) << 32) | (index + 1);
}

}  // namespace

BoardStateSet::BoardStateSet(std::size_t words) : words_(std::max<std::size_t>(words, 1)) {
    slots_.assign(INITIAL_SLOTS, 0);
}

std::uint32_t BoardStateSet::Hash(const std::uint64_t* state) const {
    std::uint64_t hash = 0x9e3779b97f4a7c15ull;
    // Each word is mixed into the result of the words before it, so the order of the words counts
    // as well as their values.
    for (std::size_t i = 0; i < words_; ++i) hash = Mix(hash ^ state[i]) + i;
    return static_cast<std::uint32_t>(hash >> 32);
}

void BoardStateSet::Prefetch(std::uint32_t hash) const {
    __builtin_prefetch(&slots_[SlotOf(hash)]);
}

bool BoardStateSet::Same(std::size_t index, const std::uint64_t* state) const {
    const std::uint64_t* stored = State(index);
    for (std::size_t i = 0; i < words_; ++i)
        if (stored[i] != state[i]) return false;
    return true;
}

std::size_t BoardStateSet::Find(const std::uint64_t* state, std::uint32_t hash) const {
    const std::size_t last = slots_.size() - 1;
    for (std::size_t slot = SlotOf(hash);; slot = slot == last ? 0 : slot + 1) {
        const std::uint64_t entry = slots_[slot];
        if (entry == 0) return NOT_FOUND;
        if ((entry >> 32) == hash) {
            const std::size_t index = (entry & INDEX_MASK) - 1;
            if (Same(index, state)) return index;
        }
    }
}

std::pair<std::size_t, bool> BoardStateSet::Insert(const std::uint64_t* state, std::uint32_t hash) {
    // Must run before probing, because growing changes the slots. It also keeps empty slots in the
    // table, without which the probe loops could run forever. With 1024 slots the table doubles on
    // an insert made when 716 states are stored, even if that state is already present.
    if ((size_ + 1) * 10 > slots_.size() * 7) Grow();
    const std::size_t last = slots_.size() - 1;
    std::size_t slot = SlotOf(hash);
    for (;; slot = slot == last ? 0 : slot + 1) {
        const std::uint64_t entry = slots_[slot];
        if (entry == 0) break;
        if ((entry >> 32) == hash) {
            const std::size_t index = (entry & INDEX_MASK) - 1;
            if (Same(index, state)) return {index, false};
        }
    }
    const std::size_t index = size_++;
    slots_[slot] = Entry(hash, index);
    // This may move the array, so pointers from State do not outlive an insert, and the state
    // passed in must not lie inside this array.
    arena_.insert(arena_.end(), state, state + words_);
    return {index, true};
}

void BoardStateSet::Grow() {
    std::vector<std::uint64_t> old = std::move(slots_);
    // The new size must be in place before the loop, as SlotOf scales by it. Entries are already
    // distinct, so each just takes the next empty slot.
    slots_.assign(old.size() * 2, 0);
    const std::size_t last = slots_.size() - 1;
    for (std::uint64_t entry : old) {
        if (entry == 0) continue;
        std::size_t slot = SlotOf(static_cast<std::uint32_t>(entry >> 32));
        while (slots_[slot] != 0) slot = slot == last ? 0 : slot + 1;
        slots_[slot] = entry;
    }
}
