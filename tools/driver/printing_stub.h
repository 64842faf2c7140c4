/*
 * Prints each server message as a line of text and counts it by handler name. The handlers are
 * generated by including sc_messages.def with the macros below, so they follow that list without
 * being written out here. Each one passes its formatted fields to Print, and HasSeen reads the
 * counts that Print keeps.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <mutex>
#include <string>

#include "netlib/cs_value_text.h"
#include "netlib/nt_stub_gstocl.h"
#include "netlib/sc_message_table.h"

namespace driver {

/// A handler object that prints every server message it receives as one line, "SC_Name(field=value, ...)",
/// and remembers which handlers have run.
class PrintingStub : public CNTStub_GSToCL {
public:
    explicit PrintingStub(std::function<void(const std::string&)> print) : m_print(std::move(print)) {}

#define DRIVER_FIELD(mode, type, name) FieldText(#name, name)
// __VA_OPT__ leaves the list empty for a message without fields, which then prints as "NAME()".
#define SC_MSG(type, handler, ...)                                           \
    GS_RESULT handler(SC_PP_MAP(SC_PARAM, __VA_ARGS__)) override {           \
        Print(#handler, {__VA_OPT__(SC_PP_MAP(DRIVER_FIELD, __VA_ARGS__))}); \
        return GS_SUCCESS;                                                   \
    }
#define SC_NEVER(handler, ...) SC_MSG(0, handler, __VA_ARGS__)
#include "netlib/sc_messages.def"
#undef DRIVER_FIELD

    /// True once the handler's message has arrived at least the given number of times.
    bool HasSeen(const std::string& handler, size_t times = 1) const {
        // An unknown name counts as 0, so a misspelt one is never seen.
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_seen.find(handler);
        return (it == m_seen.end() ? 0 : it->second) >= times;
    }

private:
    template <class T>
    static std::string FieldText(const char* name, const T& value) {
        return std::string(name) + "=" + cstext::Text(value);
    }
    void Print(const char* handler, std::initializer_list<std::string> fields) {
        std::string line = handler;
        line += '(';
        bool first = true;
        for (const std::string& f : fields) {
            if (!first) line += ", ";
            first = false;
            line += f;
        }
        line += ')';
        {
            // The lock ends before m_print runs, so the callback may call HasSeen without
            // deadlocking.
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_seen[handler];
        }
        m_print(line);
    }

    // Must hold a callable, as calling an empty std::function throws.
    std::function<void(const std::string&)> m_print;
    // Mutable so that the const HasSeen can lock it.
    mutable std::mutex m_mutex;
    std::map<std::string, size_t> m_seen;
};

}  // namespace driver
