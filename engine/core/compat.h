#pragma once
// What the standard libraries we build with do not all have, bridged in one place so that the game's
// sources read the same on every target. The web build's libc++ keeps coroutines under
// std::experimental and has no floating-point to_chars/from_chars; its C library has no renameat2.
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <type_traits>
#include <version>

#include <fcntl.h>
#include <sys/stat.h>

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
#endif

namespace engine::compat {

#if __has_include(<coroutine>)
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
#else
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
#endif

// std::from_chars for integers and floats: the whole of [first, last) in plain decimal or exponent
// form, no leading blanks or '+'.
template <class T>
std::from_chars_result from_chars(const char* first, const char* last, T& value) {
#if !defined(__cpp_lib_to_chars)
    if constexpr (std::is_floating_point_v<T>) {
        // Only the characters a decimal can hold go to the C call, which would also read hex and blanks.
        size_t n = 0;
        while (first + n != last && n < 63 && std::strchr("0123456789.eE+-", first[n]) && first[n] != '\0') ++n;
        if (n == 0) n = std::min<size_t>(static_cast<size_t>(last - first), 63);  // inf, nan
        if (n == 0 || *first == '+' || *first == ' ' || *first == '\t') return {first, std::errc::invalid_argument};
        char buf[64];
        std::memcpy(buf, first, n);
        buf[n] = '\0';
        char* end = nullptr;
        errno = 0;
        T v;
        if constexpr (std::is_same_v<T, float>) v = std::strtof(buf, &end);
        else if constexpr (std::is_same_v<T, double>) v = std::strtod(buf, &end);
        else v = std::strtold(buf, &end);
        if (end == buf) return {first, std::errc::invalid_argument};
        if (errno == ERANGE && (v == 0 || std::isinf(v)))  // a subnormal result still counts as read
            return {first + (end - buf), std::errc::result_out_of_range};
        value = v;
        return {first + (end - buf), std::errc()};
    } else
#endif
    {
        return std::from_chars(first, last, value);
    }
}

// std::to_chars(first, last, f) for a float: the fewest significant digits that read back as the same
// float. Where the library lacks it the digits come in exponent form ("1.5e+00"): the same number,
// not always the same text.
inline std::to_chars_result to_chars(char* first, char* last, float f) {
#if defined(__cpp_lib_to_chars)
    return std::to_chars(first, last, f);
#else
    char buf[32];
    int len = 0;
    for (int digits = 1; digits <= 9; ++digits) {
        len = std::snprintf(buf, sizeof buf, "%.*e", digits - 1, static_cast<double>(f));
        if (std::strtof(buf, nullptr) == f || f != f) break;
    }
    if (len <= 0 || len > last - first) return {last, std::errc::value_too_large};
    std::memcpy(first, buf, static_cast<size_t>(len));
    return {first + len, std::errc()};
#endif
}

// Renames `from` to `to` unless `to` exists: 0, or -1 with errno set (EEXIST when it exists; EINVAL or
// ENOSYS where the system cannot do it in one step, and the caller checks and renames instead).
inline int renameNoReplace(const char* from, const char* to) {
#if defined(RENAME_NOREPLACE)
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
#else
    (void)from;
    (void)to;
    errno = ENOSYS;
    return -1;
#endif
}

}  // namespace engine::compat
