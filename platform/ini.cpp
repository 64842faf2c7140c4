/*
 * Reads, edits and writes INI files while keeping the text of lines it does not touch, comments
 * and blanks included. Parse cuts the bytes into lines, and ParseLine records each line's kind and
 * the offsets of its name and value. Lookups scan these lines in order; edits replace, insert or
 * erase whole lines. The profile functions load the file afresh on each call under one
 * process-wide mutex, and a write holds it across load, change and save, so threads using them do
 * not overwrite each other's changes.
 */
#include "platform/ini.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <system_error>

#include "platform/cp949.h"
#include "platform/unique_fd.h"

namespace platform {

namespace {

// The "not found" index. Test for it before using a result as a position.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);
constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The result is a view into the same characters, which lets ParseLine turn its data pointer back
// into an offset.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// ASCII letters fold; the bytes of a double-byte character compare exactly, so a trail byte that happens
// to be a letter never matches another character.
bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t at = 0; at < a.size();) {
        // Lengths come from a alone: as long as the bytes so far agree, b has the same character
        // boundaries.
        const std::size_t length = cp949::CharLength(a, at);
        if (length == 2) {
            if (a[at] != b[at] || a[at + 1] != b[at + 1]) return false;
        } else if (AsciiLower(a[at]) != AsciiLower(b[at])) {
            return false;
        }
        at += length;
    }
    return true;
}

bool HasLineBreakOrNul(std::string_view text) {
    // The explicit length keeps the NUL in the set; without it the view would end before that
    // character.
    return text.find_first_of(std::string_view("\r\n\0", 3)) != text.npos;
}

bool ValidSection(std::string_view name) {
    return !name.empty() && !HasLineBreakOrNul(name);
}

bool ValidKey(std::string_view key) {
    // Such a key would not read back as itself: ParseLine splits at the first '=', and a leading
    // '[' or ';' can turn the line into a header or a comment.
    return !key.empty() && !HasLineBreakOrNul(key) && key.find('=') == key.npos && key.front() != '[' &&
           key.front() != ';';
}

std::string_view DropTrailingBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// One pair of the same quote character around the whole value is not part of it.
std::string_view StripQuotes(std::string_view value) {
    // The size check keeps a lone quote from counting as its own pair.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

// The profile functions read the value into a 30-character buffer and convert it as a base-10 number:
// blanks and control characters skipped, one sign, digits up to the first other character, wrapping at
// 32 bits.
int ProfileInt(std::string_view value) {
    // A 30-character buffer holds 29 characters and the terminator.
    value = value.substr(0, 29);
    std::size_t at = 0;
    while (at < value.size() && static_cast<unsigned char>(value[at]) <= ' ') ++at;
    bool negative = false;
    if (at < value.size() && (value[at] == '+' || value[at] == '-')) {
        negative = value[at] == '-';
        ++at;
    }
    // Unsigned, so overflow wraps instead of being undefined: "4294967295" gives -1. "12abc" gives
    // 12, and text without leading digits gives 0.
    uint32_t total = 0;
    for (; at < value.size() && value[at] >= '0' && value[at] <= '9'; ++at) {
        total = total * 10u + static_cast<uint32_t>(value[at] - '0');
    }
    if (negative) total = 0u - total;
    return static_cast<int32_t>(total);
}

// A missing file is kept apart from a failed read: Load accepts the first as an empty file, while
// the second must stop a write from replacing content that was not read.
enum class ReadResult { kRead, kMissing, kFailed };

ReadResult ReadWholeFile(const std::filesystem::path& file, std::string& bytes) {
    bytes.clear();
    // Non-blocking so a FIFO in the file's place cannot stall the open.
    UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.Get() < 0)
        return (errno == ENOENT || errno == ENOTDIR) ? ReadResult::kMissing : ReadResult::kFailed;
    struct stat st {};
    // Checked on the open descriptor, so the answer concerns the very file that is read. A
    // directory also opens for reading and is refused here.
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return ReadResult::kFailed;
    if (static_cast<std::uint64_t>(st.st_size) > IniFile::kMaxFileBytes) return ReadResult::kFailed;
    char chunk[16384];
    for (;;) {
        const ssize_t got = ::read(fd.Get(), chunk, sizeof(chunk));
        if (got < 0) {
            if (errno == EINTR) continue;
            return ReadResult::kFailed;
        }
        if (got == 0) break;
        // The file may have grown since the size check.
        if (bytes.size() + static_cast<std::size_t>(got) > IniFile::kMaxFileBytes) return ReadResult::kFailed;
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    return ReadResult::kRead;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // write may accept fewer bytes than offered; the loop drops those and offers the rest.
        const ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

// Writes a temporary file beside the target and renames it over the target, so a reader finds
// either the old content or the new, not a part of it. The same folder matters because rename
// cannot cross file systems.
bool WriteFileAtomically(std::filesystem::path file, std::string_view bytes) {
    std::error_code ec;
    // Replace the file a symbolic link points at, not the link.
    if (std::filesystem::is_symlink(file, ec)) {
        // canonical needs an existing target, so a dangling link makes the save fail.
        const std::filesystem::path target = std::filesystem::canonical(file, ec);
        if (ec) return false;
        file = target;
    }
    // Process-wide on purpose: temporary names stay distinct across every writer of the process.
    static std::atomic<unsigned> s_counter{0};
    std::filesystem::path temp;
    int rawFd = -1;
    for (int attempt = 0; attempt < 100 && rawFd < 0; ++attempt) {
        temp = file;
        // For a.ini in process 1234 this gives a name such as a.ini.tmp.1234.0; the process id
        // separates processes and the counter separates threads and attempts.
        temp += ".tmp." + std::to_string(::getpid()) + "." + std::to_string(s_counter.fetch_add(1));
        // O_EXCL refuses a name already present, perhaps left by an earlier process with the same
        // id; the loop then tries the next counter value. Other errors end the save at once.
        rawFd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (rawFd < 0 && errno != EEXIST) return false;
    }
    if (rawFd < 0) return false;
    UniqueFd fd(rawFd);
    struct stat st {};
    // The replacement takes over the old file's permission bits. The result is ignored, so failing
    // to copy them does not fail the save; a new file keeps 0666 less the umask.
    if (::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::fchmod(fd.Get(), st.st_mode & 07777);
    // The data must reach the disk before the rename, or a crash could leave the final name on
    // incomplete content.
    bool ok = WriteAll(fd.Get(), bytes) && ::fsync(fd.Get()) == 0;
    // Close comes first in the expression so that it runs even when the write has failed.
    ok = fd.Close() && ok;
    if (!ok || ::rename(temp.c_str(), file.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    // Syncing the folder makes the rename itself durable. Its outcome does not alter the result,
    // since the file has already been replaced.
    std::filesystem::path folder = file.parent_path();
    // A bare file name has an empty parent path, which open would reject.
    if (folder.empty()) folder = ".";
    UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() >= 0) ::fsync(dir.Get());
    return true;
}

// A new line's text from its pieces, sized once. (Built with operator+ on a literal and a temporary, g++ 12
// at -O3 takes the inlined copies for overlapping ones and warns.)
std::string Joined(std::initializer_list<std::string_view> parts) {
    std::size_t size = 0;
    for (std::string_view part : parts) size += part.size();
    std::string text;
    text.reserve(size);
    for (std::string_view part : parts) text.append(part);
    return text;
}

// Process state: profile files are read and written from the main and the launcher's update thread alike.
std::mutex& ProfileMutex() {
    // Built on first use, and only once even when two threads arrive together.
    static std::mutex mutex;
    return mutex;
}

}  // namespace

IniFile::Line IniFile::ParseLine(std::string text) {
    Line line;
    line.text = std::move(text);
    // Taken after the move, so the offsets refer to the text the line owns. Offsets stay valid
    // when a Line is moved; views into a short string would not.
    const std::string_view view(line.text);
    std::size_t begin = 0;
    while (begin < view.size() && IsBlank(view[begin])) ++begin;
    if (begin == view.size()) return line;
    // Only a ';' that starts the line makes a comment; one after a value belongs to the value.
    if (view[begin] == ';') {
        line.kind = Kind::kComment;
        return line;
    }
    const auto setName = [&](std::size_t from, std::size_t to) {
        const std::string_view name = Trim(view.substr(from, to - from));
        line.nameBegin = static_cast<std::size_t>(name.data() - view.data());
        line.nameEnd = line.nameBegin + name.size();
    };
    if (view[begin] == '[') {
        // The last ']' closes the header, so "[a]b]" is named "a]b" and text after it is ignored.
        // A '[' line without one falls through and is a key if it contains '='.
        const std::size_t close = view.rfind(']');
        if (close != view.npos && close > begin) {
            line.kind = Kind::kSection;
            setName(begin + 1, close);
            return line;
        }
    }
    const std::size_t equals = view.find('=', begin);
    if (equals == view.npos) {
        // No lookup matches such a line, but Serialize still writes it back.
        line.kind = Kind::kOther;
        return line;
    }
    // The first '=' separates, so a value may contain more of them. For " Key = abc " the name
    // spans offsets 1 to 4 and the value 7 to 10, ends excluded.
    line.kind = Kind::kKey;
    setName(begin, equals);
    const std::string_view value = Trim(view.substr(equals + 1));
    line.valueBegin = value.empty() ? view.size() : static_cast<std::size_t>(value.data() - view.data());
    line.valueEnd = line.valueBegin + value.size();
    return line;
}

IniFile IniFile::Parse(std::string_view bytes) {
    IniFile ini;
    // Left in place, the mark would precede the first '[' and hide that header; it is remembered
    // so that Serialize can restore it.
    if (bytes.substr(0, kBom.size()) == kBom) {
        ini.m_bom = true;
        bytes.remove_prefix(kBom.size());
    }
    const std::size_t firstBreak = bytes.find('\n');
    // The first line break decides for the whole file, so a file with mixed endings is written
    // back with one kind.
    if (firstBreak != bytes.npos && firstBreak > 0 && bytes[firstBreak - 1] == '\r') ini.m_eol = "\r\n";
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        std::string_view text = bytes.substr(0, end);
        // A last line without a break is still taken, and a break at the very end adds no empty
        // line.
        bytes.remove_prefix(end == bytes.npos ? bytes.size() : end + 1);
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        ini.m_lines.push_back(ParseLine(std::string(text)));
    }
    return ini;
}

std::string IniFile::Serialize() const {
    std::size_t total = m_bom ? kBom.size() : 0;
    for (const Line& line : m_lines) total += line.text.size() + m_eol.size();
    std::string out;
    out.reserve(total);
    if (m_bom) out += kBom;
    for (const Line& line : m_lines) {
        out += line.text;
        // The last line gets an ending too, even if the file had none there.
        out += m_eol;
    }
    return out;
}

bool IniFile::Load(const std::filesystem::path& file) {
    std::string bytes;
    // Whatever was loaded before is discarded, also on failure: the object is then empty and only
    // the return value tells this from a missing file.
    const ReadResult result = ReadWholeFile(file, bytes);
    *this = result == ReadResult::kRead ? Parse(bytes) : IniFile();
    return result != ReadResult::kFailed;
}

bool IniFile::Save(const std::filesystem::path& file) const {
    return WriteFileAtomically(file, Serialize());
}

std::size_t IniFile::FindSection(std::string_view name) const {
    name = Trim(name);
    if (name.empty()) return kNone;
    // The first header with the name wins; keys under a later header of the same name are not
    // found.
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].kind == Kind::kSection && EqualNoCase(m_lines[i].Name(), name)) return i;
    }
    return kNone;
}

std::size_t IniFile::SectionEnd(std::size_t header) const {
    // header must be a found index, as kNone + 1 would wrap to 0.
    std::size_t i = header + 1;
    while (i < m_lines.size() && m_lines[i].kind != Kind::kSection) ++i;
    return i;
}

std::size_t IniFile::FindKey(std::size_t header, std::string_view key) const {
    key = Trim(key);
    if (header == kNone || key.empty()) return kNone;
    const std::size_t end = SectionEnd(header);
    // Of duplicate keys the first one counts.
    for (std::size_t i = header + 1; i < end; ++i) {
        if (m_lines[i].kind == Kind::kKey && EqualNoCase(m_lines[i].Name(), key)) return i;
    }
    return kNone;
}

std::size_t IniFile::FindKey(std::string_view section, std::string_view key) const {
    return FindKey(FindSection(section), key);
}

std::string IniFile::GetString(std::string_view section, std::string_view key,
                               std::string_view defaultValue) const {
    const std::size_t at = FindKey(section, key);
    // The default loses its trailing blanks but keeps its quotes. A key that is present with an
    // empty value gives an empty string, not the default.
    if (at == kNone) return std::string(DropTrailingBlanks(defaultValue));
    return std::string(StripQuotes(m_lines[at].Value()));
}

int IniFile::GetInt(std::string_view section, std::string_view key, int defaultValue) const {
    const std::size_t at = FindKey(section, key);
    if (at == kNone) return defaultValue;
    const std::string_view value = StripQuotes(m_lines[at].Value());
    // An empty value counts as absent, whereas one that is not a number, such as "abc", gives 0.
    if (value.empty()) return defaultValue;
    return ProfileInt(value);
}

bool IniFile::HasKey(std::string_view section, std::string_view key) const {
    return FindKey(section, key) != kNone;
}

bool IniFile::SetString(std::string_view section, std::string_view key, std::string_view value) {
    section = Trim(section);
    key = Trim(key);
    // A line break in any part would split the line on the next load. The value is stored as
    // given, but reading it back trims outer blanks and one pair of quotes.
    if (!ValidSection(section) || !ValidKey(key) || HasLineBreakOrNul(value)) return false;
    std::size_t header = FindSection(section);
    if (header == kNone) {
        // New lines pass through ParseLine like loaded ones, so their kinds and offsets are set
        // and later lookups find them.
        m_lines.push_back(ParseLine(Joined({"[", section, "]"})));
        m_lines.push_back(ParseLine(Joined({key, "=", value})));
        return true;
    }
    const std::size_t at = FindKey(header, key);
    if (at != kNone) {
        // Keep the key as the file spells it.
        std::string text(m_lines[at].Name());
        // The name was copied first because the line holding it is replaced below. Blanks around
        // the old '=' are not kept.
        text += '=';
        text += value;
        m_lines[at] = ParseLine(std::move(text));
        return true;
    }
    // After the section's last non-blank line, so a blank line before the next section stays there.
    std::size_t insert = header + 1;
    const std::size_t end = SectionEnd(header);
    // With the header at 0, a key at 1, a blank at 2 and the next header at 3, insert ends at 2. A
    // section without content takes the key right below its header.
    for (std::size_t i = header + 1; i < end; ++i) {
        if (m_lines[i].kind != Kind::kBlank) insert = i + 1;
    }
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(insert),
                   ParseLine(Joined({key, "=", value})));
    return true;
}

bool IniFile::SetInt(std::string_view section, std::string_view key, int value) {
    return SetString(section, key, std::to_string(value));
}

bool IniFile::RemoveKey(std::string_view section, std::string_view key) {
    const std::size_t at = FindKey(section, key);
    if (at == kNone) return false;
    // Only the first match goes, so a later duplicate in the section becomes the one that lookups
    // find.
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(at));
    return true;
}

bool IniFile::RemoveSection(std::string_view section) {
    const std::size_t header = FindSection(section);
    if (header == kNone) return false;
    // Everything up to the next header goes, including comments and blank lines that stand just
    // before it.
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(header),
                  m_lines.begin() + static_cast<std::ptrdiff_t>(SectionEnd(header)));
    return true;
}

std::vector<std::string> IniFile::SectionNames() const {
    std::vector<std::string> names;
    for (const Line& line : m_lines) {
        // A name used by two headers is listed twice, in file order.
        if (line.kind == Kind::kSection) names.emplace_back(line.Name());
    }
    return names;
}

std::vector<std::string> IniFile::KeyNames(std::string_view section) const {
    std::vector<std::string> names;
    const std::size_t header = FindSection(section);
    if (header == kNone) return names;
    const std::size_t end = SectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        if (m_lines[i].kind == Kind::kKey) names.emplace_back(m_lines[i].Name());
    }
    return names;
}

std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, const std::filesystem::path& file) {
    std::lock_guard lock(ProfileMutex());
    IniFile ini;
    // The result is ignored on purpose of the interface: an unreadable file acts like an empty one
    // and the default is returned.
    ini.Load(file);
    return ini.GetString(section, key, defaultValue);
}

int GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue,
                         const std::filesystem::path& file) {
    std::lock_guard lock(ProfileMutex());
    IniFile ini;
    ini.Load(file);
    return ini.GetInt(section, key, defaultValue);
}

bool WritePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                               const std::filesystem::path& file) {
    std::lock_guard lock(ProfileMutex());
    IniFile ini;
    // A failed load leaves ini empty, and saving that would wipe the existing content. A missing
    // file passes and is created by the save.
    if (!ini.Load(file)) return false;
    if (!ini.SetString(section, key, value)) return false;
    return ini.Save(file);
}

}  // namespace platform
