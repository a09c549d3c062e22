/*
 * Keeps the items in a linked list, in order, and a hash index from each key to its list iterator,
 * so lookup and erase by key do not walk the list. Inserts go through try_emplace, and code that
 * adds or removes items must change both containers. This rests on list iterators staying valid
 * while other items come and go.
 */
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <list>
#include <stdexcept>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

// A dictionary that iterates in insertion order. Erasing keeps the order of the rest; assigning
// to an existing key keeps its place.
template <typename K, typename V, typename Hash = std::hash<K>>
class OrderedMap {
  public:
    using value_type = std::pair<const K, V>;
    using iterator = typename std::list<value_type>::iterator;
    using const_iterator = typename std::list<value_type>::const_iterator;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<value_type> items) {
        // Of a repeated key the first place and the last value stay: a=1, b=2, a=3 gives a=3, b=2.
        for (const auto& item : items) insert_or_assign(item.first, item.second);
    }
    // A copied index would hold iterators into the other map's list, so it is rebuilt.
    OrderedMap(const OrderedMap& other) : items_(other.items_) { Reindex(); }
    // Moving a list keeps the iterators to its items valid, so the index can move along with it.
    OrderedMap(OrderedMap&& other) noexcept = default;
    OrderedMap& operator=(const OrderedMap& other) {
        if (this != &other) {
            items_ = other.items_;
            Reindex();
        }
        return *this;
    }
    OrderedMap& operator=(OrderedMap&& other) noexcept = default;

    // Adds a default-constructed value when the key is missing, unlike at, which throws.
    V& operator[](const K& key) { return try_emplace(key).first->second; }

    V& at(const K& key) {
        auto it = find(key);
        if (it == end()) throw std::out_of_range("OrderedMap::at: no such key");
        return it->second;
    }
    const V& at(const K& key) const {
        auto it = find(key);
        if (it == end()) throw std::out_of_range("OrderedMap::at: no such key");
        return it->second;
    }

    iterator find(const K& key) {
        auto found = index_.find(key);
        return found == index_.end() ? items_.end() : found->second;
    }
    const_iterator find(const K& key) const {
        auto found = index_.find(key);
        return found == index_.end() ? items_.cend() : const_iterator(found->second);
    }
    bool contains(const K& key) const { return index_.contains(key); }

    // Inserts a default-constructed (or given) value at the end unless the key is present.
    template <typename... Args>
    std::pair<iterator, bool> try_emplace(const K& key, Args&&... args) {
        auto found = index_.find(key);
        if (found != index_.end()) return {found->second, false};
        items_.emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
                            std::forward_as_tuple(std::forward<Args>(args)...));
        auto it = std::prev(items_.end());
        index_.emplace(key, it);
        return {it, true};
    }

    template <typename M>
    std::pair<iterator, bool> insert_or_assign(const K& key, M&& value) {
        auto [it, inserted] = try_emplace(key, std::forward<M>(value));
        // try_emplace leaves its arguments untouched when the key exists, so value has not been
        // moved from and can be forwarded again.
        if (!inserted) it->second = std::forward<M>(value);
        return {it, inserted};
    }

    std::size_t erase(const K& key) {
        auto found = index_.find(key);
        if (found == index_.end()) return 0;
        // Nothing reads key after this line, so it may refer to the erased item's own key.
        items_.erase(found->second);
        index_.erase(found);
        return 1;
    }
    iterator erase(const_iterator pos) {
        // The index goes first because the key is read from the item itself; pos must not be
        // end().
        index_.erase(pos->first);
        return items_.erase(pos);
    }

    void clear() {
        items_.clear();
        index_.clear();
    }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }

    iterator begin() { return items_.begin(); }
    iterator end() { return items_.end(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }

    std::vector<K> Keys() const {
        std::vector<K> keys;
        keys.reserve(items_.size());
        for (const auto& item : items_) keys.push_back(item.first);
        return keys;
    }

    // Order counts: the same pairs inserted in another order compare unequal.
    bool operator==(const OrderedMap& other) const { return items_ == other.items_; }

  private:
    void Reindex() {
        index_.clear();
        for (auto it = items_.begin(); it != items_.end(); ++it) index_.emplace(it->first, it);
    }

    std::list<value_type> items_;
    std::unordered_map<K, iterator, Hash> index_;
};

}  // namespace engine
