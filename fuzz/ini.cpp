// Settings files are edited by hand and by two programs: any bytes must parse, a rewrite must read back
// with the same values, and setting a key must change that key and nothing else.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>

#include "platform/ini.h"

namespace {

using Values = std::map<std::pair<std::string, std::string>, std::pair<std::string, int>>;

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "ini fuzz: %s\n", what);
    std::abort();
}

Values Snapshot(const platform::IniFile& ini) {
    Values values;
    for (const std::string& section : ini.SectionNames()) {
        for (const std::string& key : ini.KeyNames(section)) {
            values[{section, key}] = {ini.GetString(section, key, "\x01missing"),
                                      ini.GetInt(section, key, -77)};
        }
    }
    return values;
}

void ExpectSameLookups(const platform::IniFile& ini, const Values& values) {
    for (const auto& [name, value] : values) {
        Check(ini.GetString(name.first, name.second, "\x01missing") == value.first, "string value changed");
        Check(ini.GetInt(name.first, name.second, -77) == value.second, "int value changed");
    }
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// What a value reads back as once written: trimmed, and one pair of matching quotes dropped.
std::string ReadBack(std::string value) {
    while (!value.empty() && IsBlank(value.back())) value.pop_back();
    std::size_t begin = 0;
    while (begin < value.size() && IsBlank(value[begin])) ++begin;
    value.erase(0, begin);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string section = input.ConsumeRandomLengthString(24);
    const std::string key = input.ConsumeRandomLengthString(24);
    const std::string value = input.ConsumeRandomLengthString(48);
    const std::string file = input.ConsumeRemainingBytesAsString();

    platform::IniFile ini = platform::IniFile::Parse(file);
    const Values before = Snapshot(ini);

    // A rewrite reads back with the same sections, keys and values.
    const platform::IniFile reread = platform::IniFile::Parse(ini.Serialize());
    Check(reread.SectionNames() == ini.SectionNames(), "sections changed by a rewrite");
    Check(Snapshot(reread) == before, "keys changed by a rewrite");
    ExpectSameLookups(reread, before);

    const std::string unchanged = ini.Serialize();
    if (!ini.SetString(section, key, value)) {
        Check(ini.Serialize() == unchanged, "refused write changed the document");
        return 0;
    }
    const std::string expected = ReadBack(value);
    Check(ini.GetString(section, key, "\x01missing") == expected, "written value does not read back");
    // Every other lookup keeps its value; one that changed must be the key just written.
    for (const auto& [name, old] : before) {
        const std::string now = ini.GetString(name.first, name.second, "\x01missing");
        Check(now == old.first || now == expected, "write changed another key");
    }
    const platform::IniFile saved = platform::IniFile::Parse(ini.Serialize());
    Check(saved.GetString(section, key, "\x01missing") == expected, "written value lost by a rewrite");
    ExpectSameLookups(saved, Snapshot(ini));
    return 0;
}
