/*
 * Builds in memory the content the demo file server answers with: an update list, a ZIP patch,
 * folder listings with one data file, a news feed and a few HTML pages. BuildSite returns a map
 * from request path to page and calls the other functions for the longer bodies. The patch number
 * and the data file's MD5 are each put into a string once and reused, so the lists agree with the
 * paths they point to. StoredZip assembles its archive field by field through Put16 and Put32.
 */
#include "tools/demo_fileserver/demo_content.h"

#include <zlib.h>

#include <cstdint>

#include "platform/md5.h"

namespace demo {
namespace {

// Low byte first, the order ZIP uses: 1307 (0x051B) is appended as 1B 05.
void Put16(std::string& out, uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

// Also low byte first, so 0x04034b50 comes out as 50 4B 03 04, the "PK" mark that opens a local
// file header.
void Put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// An MS-DOS date holds the years since 1980 from bit 9 up, the month in bits 5 to 8 and the day in
// bits 0 to 4, so 44 gives 2024.
constexpr uint16_t kDosDate = (44 << 9) | (1 << 5) | 2;  // 2 January 2024

// The keys of links are the targets and the values the text shown; rows come out sorted by target
// because the map is.
std::string ListingPage(const std::string& folder, const std::map<std::string, std::string>& links) {
    std::string page = "<html><head><title>127.0.0.1 - " + folder + "</title></head><body><H1>" + folder +
                       "</H1><hr>\r\n<pre><A HREF=\"/\">[To Parent Directory]</A><br><br>\r\n";
    for (const auto& [target, text] : links)
        page += " 1/2/2024  3:04 PM        12 <A HREF=\"" + target + "\">" + text + "</A><br>\r\n";
    return page + "</pre><hr></body></html>\r\n";
}

// The patch number and data/readme.txt are written out in this text, so it must be edited by hand
// when kPatchVersion or the patch's contents change.
std::string NewsFeed() {
    return R"([
  {"_id": "demo-3", "title": "Welcome to the Orvik demo",
   "slug": "welcome-to-the-demo", "tag": "notice",
   "content": "This launcher is talking to a file server on your own machine. It fetched the update list, applied the patch 1307 and checked the data files. Press Start to run the game client once the status line says the client is up to date.",
   "createDate": "2024-03-05T10:00:00Z"},
  {"_id": "demo-2", "title": "Patch 1307 notes",
   "slug": "patch 1307 notes", "tag": "patch",
   "content": "The patch adds data/readme.txt to the installation. It is a ZIP archive; every file is checked against its CRC-32 after it has been written.",
   "createDate": "2024-02-20T09:30:00Z"},
  {"_id": "demo-1", "title": "Scroll with the mouse wheel over the news",
   "slug": "older-news", "tag": "event",
   "content": "Older news is one wheel step away. A click on a card opens its article in the web browser.",
   "createDate": "2023-11-05T08:00:00Z"}
])";
}

}  // namespace

// Local headers and data go straight into body while the matching directory records collect in
// central, which is appended after the last entry. Counts and name lengths are 16-bit fields,
// sizes and offsets 32-bit, so the entries must fit those ranges.
std::string StoredZip(const std::map<std::string, std::string>& entries) {
    std::string body, central;
    uint16_t count = 0;
    for (const auto& [name, data] : entries) {
        const bool folder = !name.empty() && name.back() == '/';
        const uint32_t crc = static_cast<uint32_t>(
            crc32(0L, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
        // Taken before the header is written, since the directory must point at its first byte.
        // With "data/" first, the next entry starts at 35: 30 header bytes, 5 for the name and no
        // data.
        const uint32_t offset = static_cast<uint32_t>(body.size());
        Put32(body, 0x04034b50);
        Put16(body, 20);
        Put16(body, 0);
        Put16(body, 0);  // stored
        Put16(body, 0);
        Put16(body, kDosDate);
        Put32(body, crc);
        Put32(body, static_cast<uint32_t>(data.size()));
        Put32(body, static_cast<uint32_t>(data.size()));
        Put16(body, static_cast<uint16_t>(name.size()));
        Put16(body, 0);
        body += name;
        body += data;

        Put32(central, 0x02014b50);
        // The high byte of this "made by" field is 0, meaning MS-DOS, which is why the attributes
        // below use MS-DOS values.
        Put16(central, 20);
        Put16(central, 20);
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, kDosDate);
        Put32(central, crc);
        Put32(central, static_cast<uint32_t>(data.size()));
        Put32(central, static_cast<uint32_t>(data.size()));
        Put16(central, static_cast<uint16_t>(name.size()));
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, 0);
        Put32(central, folder ? 0x10 : 0x20);  // the MS-DOS directory or archive attribute
        Put32(central, offset);
        central += name;
        ++count;
    }
    // Must be read before central is appended, while the body's size is still where the directory
    // begins.
    const uint32_t centralOffset = static_cast<uint32_t>(body.size());
    body += central;
    Put32(body, 0x06054b50);
    Put16(body, 0);
    Put16(body, 0);
    Put16(body, count);
    Put16(body, count);
    Put32(body, static_cast<uint32_t>(central.size()));
    Put32(body, centralOffset);
    Put16(body, 0);
    return body;
}

std::map<std::string, Page> BuildSite(const std::string& baseUrl) {
    std::map<std::string, Page> site;
    const std::string patch = std::to_string(kPatchVersion);
    site["/update.html"] = {"text/html", "[ORVIK]\r\n" + patch + " patches/demo-" + patch + ".zip\r\n"};
    site["/patches/demo-" + patch + ".zip"] = {
        "application/zip",
        StoredZip({{"data/", ""},
                   {"data/readme.txt", "Installed by the demo patch " + patch + " from " + baseUrl + "\n"}})};

    // One published data file; its listed name carries the expected MD5.
    const std::string notice = "Data file published under ClientFiles/ by the demo server.\n";
    // The hash covers exactly the bytes served for this path, so a change to the notice also
    // changes its name. In the listing, substr(5) drops the leading "data/".
    const std::string published = "data/notice.txt-" + platform::Md5::HexOf(notice) + ".gz";
    site["/ClientFiles/"] = {"text/html", ListingPage("/ClientFiles/", {{"/ClientFiles/data/", "data"}})};
    site["/ClientFiles/data/"] = {
        "text/html", ListingPage("/ClientFiles/data/", {{"/ClientFiles/" + published, published.substr(5)}})};
    site["/ClientFiles/" + published] = {"application/octet-stream", notice};

    site["/news.json"] = {"application/json", NewsFeed()};
    for (const char* slug : {"welcome-to-the-demo", "patch%201307%20notes", "older-news"})
        site[std::string("/news/article/") + slug] = {
            "text/html",
            std::string("<html><body><h1>Orvik demo article</h1><p>") + slug + "</p></body></html>"};
    site["/register"] = {"text/html",
                         "<html><body><h1>Orvik demo</h1><p>Registration page.</p></body></html>"};
    return site;
}

}  // namespace demo
