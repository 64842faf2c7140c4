#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// How a cache compares names: byte for byte, or with ASCII letters folded (Windows file names).
enum class NameMatch { Exact, IgnoreCase };

/// The fixed-slot cache behind the load-on-demand managers: up to Slots objects, each under the name it
/// was asked for, found again by that name; once every slot is taken a new name is refused (nothing is
/// evicted, nothing written past the table).
template <class T, int32_t Slots, NameMatch Match = NameMatch::Exact>
class CNameCache {
public:
    static constexpr int32_t kSlots = Slots;

    CNameCache() { m_Entries.reserve(static_cast<size_t>(Slots)); }
    CNameCache(const CNameCache&) = delete;
    CNameCache& operator=(const CNameCache&) = delete;

    /// The object cached under the name, or null.
    T* Find(std::string_view name) const {
        for (const Entry& e : m_Entries)
            if (Same(e.name, name)) return e.object.get();
        return nullptr;
    }
    /// Keeps the object under the name; null (and the object dropped) when every slot is taken.
    T* Add(std::string name, std::unique_ptr<T> object) {
        if (Full() || !object) return nullptr;
        m_Entries.push_back({std::move(name), std::move(object)});
        return m_Entries.back().object.get();
    }
    bool Full() const { return Count() >= Slots; }
    int32_t Count() const { return static_cast<int32_t>(m_Entries.size()); }
    /// Releases every object (last first, the reverse of loading).
    void Clear() {
        while (!m_Entries.empty()) m_Entries.pop_back();
    }

    static bool Same(std::string_view a, std::string_view b) {
        if constexpr (Match == NameMatch::Exact) {
            return a == b;
        } else {
            if (a.size() != b.size()) return false;
            for (size_t i = 0; i < a.size(); ++i)
                if (Fold(a[i]) != Fold(b[i])) return false;
            return true;
        }
    }

private:
    static char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

    struct Entry {
        std::string name;
        std::unique_ptr<T> object;
    };
    std::vector<Entry> m_Entries;
};
