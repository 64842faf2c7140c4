/*
 * Limits a logon reply to the avatars that can be built, so the caller may index both lists up to
 * the result.
 */
#include "client/session/logon_avatars.h"

#include <algorithm>

#include "client/base/client_log.h"
#include "client/session/game_client.h"
#include "platform/text_format.h"

size_t LogonAvatarCount(const std::vector<TAvatar>& avatars, const std::vector<TPrivData>& privData) {
    if (privData.size() < avatars.size())
        WriteRingLog(
            platform::FormatText("logon: %d avatars but %d private-data records; the rest are left out",
                                 static_cast<int>(avatars.size()), static_cast<int>(privData.size())));
    // Three avatars with two records give 2; an empty list gives 0.
    return std::min({avatars.size(), privData.size(), CGameClient::kMaxAvatars});
}
