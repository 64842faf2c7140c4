#pragma once

#include <map>
#include <string>

namespace demo {

/// The version of the demo's one patch: the client's build number, which the client shows ("Ver: 1307")
/// and sends at log-on, so the launcher's "Client is up to date! - Version 1307" names the same number.
inline constexpr int kPatchVersion = 1307;

struct Page {
    std::string contentType;
    std::string body;
};

/// Every path the demo server answers, with its body. baseUrl is "http://127.0.0.1:<port>/".
std::map<std::string, Page> BuildSite(const std::string& baseUrl);

/// A ZIP archive with stored entries; names ending in "/" are folders.
std::string StoredZip(const std::map<std::string, std::string>& entries);

}  // namespace demo
