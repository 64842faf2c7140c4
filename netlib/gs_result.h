#pragma once

#include <cstdint>

/// The result code of a request or a handler. A synchronous request returns GS_SUCCESS when its reply
/// came (the server's own code is in the request's status argument) and GS_FAILURE when none came.
using GS_RESULT = std::uint32_t;

inline constexpr GS_RESULT GS_SUCCESS = 0;
inline constexpr GS_RESULT GS_FAILURE = 3;
