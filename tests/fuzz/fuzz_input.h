#pragma once
// A fuzzer's input read as a sequence of small choices and byte strings, so
// one flat buffer can describe a file and the edits made to it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace yy::fuzz {

class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size)
        : rest_(reinterpret_cast<const char*>(data), size) {}

    bool empty() const { return rest_.empty(); }

    std::uint8_t byte() {
        if (rest_.empty()) return 0;
        auto b = static_cast<std::uint8_t>(rest_.front());
        rest_.remove_prefix(1);
        return b;
    }

    // A string whose length is given by the byte before it.
    std::string_view shortString() { return take(byte()); }

    // A string of `length` bytes, or what is left.
    std::string_view take(std::size_t length) {
        length = std::min(length, rest_.size());
        std::string_view out = rest_.substr(0, length);
        rest_.remove_prefix(length);
        return out;
    }

private:
    std::string_view rest_;
};

// A broken promise is a finding: the fuzzer records the input that led here.
inline void require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

}  // namespace yy::fuzz
