#pragma once
// Physics id -> pool slot + 1 (0: none), for ids handed out in increasing order and never reused: a
// session that plays level after level registers new colliders for ever, so a flat array indexed by
// id would grow by four bytes for every collider ever made. Ids live in pages of kPageSize; a page is
// freed when its last id leaves, so the table holds about the pages of the colliders registered now
// (plus one pointer of directory per kPageSize ids ever given). A lookup is two loads, as cheap as
// the flat array.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class IdSlotTable {
public:
    static constexpr uint32_t kPageBits = 10;
    static constexpr uint32_t kPageSize = 1u << kPageBits;

    uint32_t get(uint32_t id) const {
        const size_t p = id >> kPageBits;
        return p < pages_.size() && pages_[p] ? pages_[p]->values[id & (kPageSize - 1)] : 0;
    }
    // value != 0; replaces what the id had.
    void set(uint32_t id, uint32_t value) {
        const size_t p = id >> kPageBits;
        if (p >= pages_.size()) pages_.resize(p + 1);
        if (!pages_[p]) {
            pages_[p] = std::make_unique<Page>();
            ++pagesHeld_;
        }
        uint32_t& v = pages_[p]->values[id & (kPageSize - 1)];
        pages_[p]->used += v == 0;
        v = value;
    }
    void erase(uint32_t id) {
        const size_t p = id >> kPageBits;
        if (p >= pages_.size() || !pages_[p]) return;
        uint32_t& v = pages_[p]->values[id & (kPageSize - 1)];
        if (v == 0) return;
        v = 0;
        if (--pages_[p]->used == 0) {
            pages_[p].reset();
            --pagesHeld_;
        }
    }
    // Pages allocated now (for tests of the bound).
    size_t pagesHeld() const { return pagesHeld_; }

private:
    struct Page {
        std::array<uint32_t, kPageSize> values{};
        uint32_t used = 0;
    };
    std::vector<std::unique_ptr<Page>> pages_;
    size_t pagesHeld_ = 0;
};

}  // namespace engine
