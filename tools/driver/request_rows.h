#pragma once

// The driver's work on every request row, a group of rows at a time: each group is instantiated in its own
// compile unit (request_args_<group>.cpp), each row in a function of its own.

#include <string>
#include <type_traits>
#include <vector>

#include "netlib/cs_value_text.h"
#include "tools/driver/request_args.h"

namespace driver {

/// SendRequestByName for a row of group G that the caller may send.
template <CSGroup G>
RequestOutcome SendRequestIn(CNTProxy_CLToGS& proxy, const CSRowInfo& row,
                             const std::vector<std::string>& args) {
    RequestOutcome outcome;
    const std::string name = row.name;
    CSVisitRequestIn<G>(row.type, [&](auto& request) {
        using Request = std::remove_reference_t<decltype(request)>;
        if constexpr (Request::kKind != CSKind::CONN) {
            std::size_t next = 0;
            std::string error;
            request.ForEachArg([&](const CSArgInfo& info, auto& value) {
                if (!info.IsInput() || !error.empty()) return;
                if (info.IsSecret()) {
                    // A command line is visible to every user of the machine.
                    error = std::string(info.name) + " is a secret and is not taken from the command line";
                    return;
                }
                if (next >= args.size()) {
                    error = "too few arguments";
                    return;
                }
                std::string why;
                if (!ParseValue(args[next], value, why)) error = std::string(info.name) + ": " + why;
                ++next;
            });
            if (error.empty() && next != args.size()) error = "too many arguments";
            if (!error.empty()) {
                outcome.text = name + ": " + error + " (usage: " + RequestUsage(name) + ")";
                return;
            }
            outcome.result = request.Call(proxy);
            outcome.sent = true;
            const std::string outputs =
                cstext::ArgsText(request, [](const CSArgInfo& a) { return !a.IsInput(); });
            outcome.text = name + ": result " + std::to_string(outcome.result);
            if (!outputs.empty()) outcome.text += " (" + outputs + ")";
        }
    });
    return outcome;
}

/// RequestUsage for a row of group G.
template <CSGroup G>
std::string RequestUsageIn(const CSRowInfo& row) {
    std::string usage = row.name;
    CSVisitRequestIn<G>(row.type, [&](const auto& request) {
        request.ForEachArg([&](const CSArgInfo& info, const auto&) {
            if (!info.IsInput()) return;
            usage += ' ';
            usage += info.name;
        });
    });
    return usage;
}

#define DRIVER_REQUEST_GROUP(prefix, group)                                                          \
    prefix template RequestOutcome SendRequestIn<CSGroup::group>(CNTProxy_CLToGS&, const CSRowInfo&, \
                                                                 const std::vector<std::string>&);   \
    prefix template std::string RequestUsageIn<CSGroup::group>(const CSRowInfo&);

}  // namespace driver
