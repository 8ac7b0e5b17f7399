#pragma once
// An output buffer with guard words on both sides, so a routine that writes one element too far (or
// before the start) shows up even where the sanitizers see no fault.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

template <typename T> class Guarded {
public:
    static constexpr size_t guardCount = 8;

    explicit Guarded(size_t size, T fill = T(0xEEEE), T guard = T(0x5A5A))
        : store_(size + 2 * guardCount, fill), size_(size), guard_(guard) {
        for (size_t i = 0; i < guardCount; ++i) {
            store_[i] = guard;
            store_[guardCount + size + i] = guard;
        }
    }

    T* data() { return store_.data() + guardCount; }
    size_t size() const { return size_; }
    T& operator[](size_t i) { return store_[guardCount + i]; }
    std::span<T> span() { return {data(), size_}; }
    std::vector<T> values() const {
        return {store_.begin() + guardCount, store_.begin() + std::ptrdiff_t(guardCount + size_)};
    }

    bool guardsIntact() const {
        for (size_t i = 0; i < guardCount; ++i)
            if (store_[i] != guard_ || store_[guardCount + size_ + i] != guard_) return false;
        return true;
    }

private:
    std::vector<T> store_;
    size_t size_;
    T guard_;
};
