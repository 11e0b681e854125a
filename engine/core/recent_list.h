#pragma once
// A record that a session appends to for as long as it runs (log lines, sounds and haptic pulses
// asked for, analytics events, scene loads, level results): it keeps the newest entries only, so that
// hours of play do not grow it, and numbers every entry ever added.
//
// Contract:
// - The newest `kept()` entries are kept (all of them while there are fewer), in the order they were
//   added. Once full, a new entry takes the place of the oldest: the storage never holds more than
//   kept() entries and an append costs O(1).
// - Entries are numbered from 0 in the order they were added; `total()` counts every one, dropped or
//   not, and `firstNumber()` is the number of the oldest one still kept. A reader that walks the
//   record by number (`for (n = std::max(seen, r.firstNumber()); n < r.total(); ++n) r.number(n)`)
//   never reads an entry twice and never indexes past a dropped one.
// - Indices (`operator[]`, iteration) are positions among the kept entries, 0 the oldest: they shift
//   when an entry is dropped, and push_back invalidates references and iterators, as a vector's.
#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

namespace engine {

template <class T>
class RecentList {
public:
    static constexpr size_t kDefaultKept = 20000;

    explicit RecentList(size_t kept = kDefaultKept) : kept_(std::max<size_t>(kept, 1)) {}

    void push_back(T value) {
        ++total_;
        if (entries_.size() < kept_) {
            // Grown by hand so that the storage stops at exactly kept entries, not the next power of two.
            if (entries_.size() == entries_.capacity()) entries_.reserve(std::min(std::max<size_t>(2 * entries_.capacity(), 16), kept_));
            entries_.push_back(std::move(value));
            return;
        }
        entries_[head_] = std::move(value);
        head_ = head_ + 1 == kept_ ? 0 : head_ + 1;
    }
    // Forgets every entry and the count.
    void clear() {
        entries_.clear();
        head_ = 0;
        total_ = 0;
    }

    size_t kept() const { return kept_; }
    uint64_t total() const { return total_; }
    uint64_t firstNumber() const { return total_ - entries_.size(); }
    uint64_t dropped() const { return firstNumber(); }
    // The entry of number n: firstNumber() <= n < total().
    const T& number(uint64_t n) const {
        assert(n >= firstNumber() && n < total_);
        return (*this)[static_cast<size_t>(n - firstNumber())];
    }

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const T& operator[](size_t i) const { return entries_[slot(i)]; }
    const T& front() const { return (*this)[0]; }
    const T& back() const { return (*this)[size() - 1]; }
    T& back() { return entries_[slot(size() - 1)]; }
    // Storage held, in entries (for tests of the bound).
    size_t capacity() const { return entries_.capacity(); }

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;
        const_iterator() = default;
        const_iterator(const RecentList* list, size_t i) : list_(list), i_(i) {}
        reference operator*() const { return (*list_)[i_]; }
        pointer operator->() const { return &(*list_)[i_]; }
        const_iterator& operator++() {
            ++i_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator was = *this;
            ++i_;
            return was;
        }
        bool operator==(const const_iterator& o) const { return i_ == o.i_; }

    private:
        const RecentList* list_ = nullptr;
        size_t i_ = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    // Until the list is full head_ is 0 and positions are slots; after, the oldest entry is at head_.
    size_t slot(size_t i) const {
        const size_t s = head_ + i;
        return s >= entries_.size() ? s - entries_.size() : s;
    }

    size_t kept_;
    std::vector<T> entries_;
    size_t head_ = 0;
    uint64_t total_ = 0;
};

}  // namespace engine
