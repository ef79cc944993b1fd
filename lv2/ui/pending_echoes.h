// The values the editor wrote to one control port that the host has not sent back yet, oldest
// first. A host that echoes a write sends the values back in the order they were written, so
// a value found here is an echo (and the ones before it are stale); one not found is the host's
// own change. A host that never echoes lets the oldest values fall out.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace lv2xy {

class PendingEchoes {
public:
    static constexpr size_t Capacity = 32;

    void written(int32_t value) {
        if (count_ == Capacity) {
            std::copy(values_.begin() + 1, values_.end(), values_.begin());
            --count_;
        }
        values_[count_++] = value;
    }

    // True when the value is an echo of a write: it and every older write are taken off. A value
    // that is not one clears the list, since the host's change supersedes the writes before it.
    bool take(int32_t value) {
        const auto end = values_.begin() + static_cast<std::ptrdiff_t>(count_);
        const auto found = std::find(values_.begin(), end, value);
        if (found == end) {
            count_ = 0;
            return false;
        }
        const auto rest = std::copy(found + 1, end, values_.begin());
        count_ = static_cast<size_t>(rest - values_.begin());
        return true;
    }

    size_t size() const { return count_; }

private:
    std::array<int32_t, Capacity> values_{};
    size_t count_ = 0;
};

} // namespace lv2xy
