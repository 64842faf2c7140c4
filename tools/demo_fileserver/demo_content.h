#pragma once

#include <map>
#include <string>

namespace demo {

struct Page {
    std::string contentType;
    std::string body;
};

/// Every path the demo server answers, with its body. baseUrl is "http://127.0.0.1:<port>/".
std::map<std::string, Page> BuildSite(const std::string& baseUrl);

/// A ZIP archive with stored entries; names ending in "/" are folders.
std::string StoredZip(const std::map<std::string, std::string>& entries);

}  // namespace demo
