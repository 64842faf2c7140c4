#pragma once

#include <gtest/gtest.h>

#include <cstddef>

namespace testsupport {

// Elements of what the code under test produced (lines it wrote, sounds it played, requests it sent), read
// so that a fault which produced fewer fails the test where it reads them instead of reading past the end:
// a missing element is a failure at the caller's line and a default element, whose own checks then fail
// too, and the program goes on to its next test.

template <class C>
const typename C::value_type& NoElement(std::size_t wanted, std::size_t size, const char* file, int line) {
    static const typename C::value_type kNone{};
    ADD_FAILURE_AT(file, line) << "element " << wanted << " wanted, " << size << " there";
    return kNone;
}

/// Element i, or a failure.
template <class C>
const typename C::value_type& Nth(const C& c, std::size_t i, const char* file = __builtin_FILE(),
                                  int line = __builtin_LINE()) {
    return i < c.size() ? c[i] : NoElement<C>(i, c.size(), file, line);
}

/// The first element, or a failure.
template <class C>
const typename C::value_type& First(const C& c, const char* file = __builtin_FILE(),
                                    int line = __builtin_LINE()) {
    return c.empty() ? NoElement<C>(0, 0, file, line) : c.front();
}

/// The last element, or a failure.
template <class C>
const typename C::value_type& Last(const C& c, const char* file = __builtin_FILE(),
                                   int line = __builtin_LINE()) {
    return c.empty() ? NoElement<C>(0, 0, file, line) : c.back();
}

}  // namespace testsupport
