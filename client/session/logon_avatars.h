#pragma once

#include <cstddef>
#include <vector>

#include "netlib/priv_data.h"
#include "netlib/world_records.h"

/// How many avatars of a logon reply can be built: the i-th private-data record belongs to the i-th avatar,
/// so an avatar without one is left out (and the shortfall written to the ring log), and the account holds
/// at most three. Extra private-data records are ignored.
size_t LogonAvatarCount(const std::vector<TAvatar>& avatars, const std::vector<TPrivData>& privData);
