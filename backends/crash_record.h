#pragma once
// The crash log's records, shared by the desktop and the Windows program.
// The record's writing runs inside a crash (a signal handler, an unhandled-
// exception filter): it allocates nothing, takes no lock, calls no library
// function that could, and writes only into buffers it is given. (Only
// currentExceptionText() is for the ordinary code of std::terminate's
// handler.)
//
// A record:
//   === 2024-05-01 12:00:00 UTC  柚柚音乐 1.3.1.1  process 4242, thread 4243
//   Reason: SIGSEGV (invalid memory access) at address 0x10
//   Last messages:
//     12:00:00 the last few warnings and fatal messages before it, if any
//   Backtrace:
//   <one line per frame>
//   (an empty line)
// The log keeps its last 64 KiB: older records go whole, never half.
#include <cstddef>
#include <cstdint>
#include <exception>

namespace yy::crash {

inline constexpr std::size_t kLogLimit = 64 * 1024;
inline constexpr char kRecordStart[] = "=== ";

// Text appended into a fixed buffer; what does not fit is cut off.
class Line {
public:
    Line(char* buffer, std::size_t capacity) : buffer_(buffer), capacity_(capacity) {}

    Line& text(const char* s) {
        while (s && *s) put(*s++);
        return *this;
    }
    Line& text(const char* s, std::size_t n) {
        for (std::size_t i = 0; i < n && s[i]; ++i) put(s[i]);
        return *this;
    }
    Line& number(std::uint64_t value, int width = 0) {
        char digits[20];
        int n = 0;
        do {
            digits[n++] = char('0' + value % 10);
            value /= 10;
        } while (value);
        for (int i = n; i < width; ++i) put('0');
        while (n) put(digits[--n]);
        return *this;
    }
    Line& hex(std::uint64_t value) {
        text("0x");
        int shift = 60;
        while (shift > 0 && ((value >> shift) & 0xF) == 0) shift -= 4;
        for (; shift >= 0; shift -= 4) put("0123456789abcdef"[(value >> shift) & 0xF]);
        return *this;
    }
    // Seconds since 1970 as "hh:mm:ss", the time of day in UTC.
    Line& utcTime(std::int64_t seconds) {
        const std::int64_t ofDay = ((seconds % 86400) + 86400) % 86400;
        number(std::uint64_t(ofDay / 3600), 2).text(":").number(std::uint64_t(ofDay / 60 % 60), 2).text(":");
        return number(std::uint64_t(ofDay % 60), 2);
    }
    // Seconds since 1970 as "YYYY-MM-DD hh:mm:ss UTC" (days to a civil
    // date by Howard Hinnant's algorithm; no time-zone files are read).
    Line& utc(std::int64_t seconds) {
        const std::int64_t days = (seconds >= 0 ? seconds : seconds - 86399) / 86400;
        const std::int64_t secondOfDay = seconds - days * 86400;
        const std::int64_t z = days + 719468;
        const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
        const std::int64_t dayOfEra = z - era * 146097;
        const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
        const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
        const std::int64_t mp = (5 * dayOfYear + 2) / 153;
        const std::int64_t day = dayOfYear - (153 * mp + 2) / 5 + 1;
        const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
        const std::int64_t year = yearOfEra + era * 400 + (month <= 2);
        number(std::uint64_t(year), 4).text("-").number(std::uint64_t(month), 2).text("-");
        number(std::uint64_t(day), 2).text(" ").utcTime(secondOfDay);
        return text(" UTC");
    }

    const char* data() const { return buffer_; }
    std::size_t size() const { return size_; }

private:
    void put(char c) {
        if (size_ < capacity_) buffer_[size_++] = c;
    }
    char* buffer_;
    std::size_t capacity_;
    std::size_t size_ = 0;
};

// Where the kept part of a log's last bytes begins: at the first record
// that starts inside them, or, with none (a record longer than the limit),
// after the first line break; 0 when the tail is the whole log.
inline std::size_t keptFrom(const char* tail, std::size_t size, bool wholeLog) {
    if (wholeLog) return 0;
    constexpr std::size_t markerSize = sizeof kRecordStart - 1;
    for (std::size_t i = 1; i + markerSize <= size; ++i) {
        if (tail[i - 1] != '\n') continue;
        std::size_t j = 0;
        while (j < markerSize && tail[i + j] == kRecordStart[j]) ++j;
        if (j == markerSize) return i;
    }
    for (std::size_t i = 0; i < size; ++i)
        if (tail[i] == '\n') return i + 1;
    return size;
}

// What the exception being handled says (std::terminate's handler asks, on
// its way to an abort): its what(), or that it is of a type unknown here;
// null with none.
inline const char* currentExceptionText() {
    const std::exception_ptr current = std::current_exception();
    if (!current) return nullptr;
    try {
        std::rethrow_exception(current);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
    }
    return "an exception of unknown type";
}

}  // namespace yy::crash
