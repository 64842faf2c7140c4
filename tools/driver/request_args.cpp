/*
 * Converts command-line text into typed request arguments and sends a request chosen by its name.
 * The ParseValue overloads each handle one type and report a bad text through error; the compound
 * types split their text at commas and reuse the simpler overloads. SendRequestByName looks the
 * name up in the request table and passes the row to the template for its group, with ForGroup
 * bridging from the run-time group to the compile-time one.
 */
#include "tools/driver/request_args.h"

#include <cmath>

#include "netlib/cs_value_text.h"
#include "tools/driver/request_rows.h"

namespace driver {

// Empty text gives no parts, but empty pieces between or after commas are kept: "1,2," gives "1",
// "2" and "". This lets callers catch a stray comma by the count.
std::vector<std::string> SplitList(std::string_view text) {
    std::vector<std::string> parts;
    if (text.empty()) return parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        parts.emplace_back(
            text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) return parts;
        start = comma + 1;
    }
}

// The match is exact, so "True" is refused, and out keeps its value on failure.
bool ParseValue(std::string_view text, bool& out, std::string& error) {
    if (text == "1" || text == "true") {
        out = true;
        return true;
    }
    if (text == "0" || text == "false") {
        out = false;
        return true;
    }
    error = "\"" + std::string(text) + "\" is not true, false, 1 or 0";
    return false;
}

bool ParseValue(std::string_view text, double& out, std::string& error) {
    const std::string s(text);
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // strtod also reads "inf" and "nan" and turns "1e999" into infinity, so the finite test is
    // needed. An empty text needs its own test because end would already point at the terminator.
    if (s.empty() || *end != '\0' || !std::isfinite(v)) {
        error = "\"" + s + "\" is not a number";
        return false;
    }
    out = v;
    return true;
}

bool ParseValue(std::string_view text, float& out, std::string& error) {
    double v = 0;
    // v is a double, so this calls the overload above and not itself.
    if (!ParseValue(text, v, error)) return false;
    out = static_cast<float>(v);
    return true;
}

bool ParseValue(std::string_view text, CString& out, std::string& error) {
    const std::string cp949 = platform::cp949::FromUtf8(text);
    // The limit applies to the converted bytes. A Hangul syllable takes 3 bytes in UTF-8 but 2 in
    // CP949, so 30000 of them pass at 60000 bytes.
    if (cp949.size() > 0xffff) {
        error = "the text is too long for one message";
        return false;
    }
    out = cp949.c_str();
    return true;
}

namespace {

// Needs exactly count numbers. A bad one leaves the earlier elements of out written, so the
// callers pass a local array and copy it only on success.
bool ParseFloats(std::string_view text, std::size_t count, float* out, std::string& error) {
    const std::vector<std::string> parts = SplitList(text);
    if (parts.size() != count) {
        error = "expected " + std::to_string(count) + " comma-separated numbers";
        return false;
    }
    for (std::size_t i = 0; i < count; ++i)
        if (!ParseValue(parts[i], out[i], error)) return false;
    return true;
}

}  // namespace

// Sets x and z only; any other part of out stays as it was.
bool ParseValue(std::string_view text, CNTVector& out, std::string& error) {
    float v[2] = {};
    if (!ParseFloats(text, 2, v, error)) return false;
    out.x = v[0];
    out.z = v[1];
    return true;
}

// The order is x, z, AY, speed: "10,20,90,5" sets the position to x 10 and z 20, AY to 90 and the
// speed to 5. The position is read first so that its other parts survive SetPos.
bool ParseValue(std::string_view text, CDRVector& out, std::string& error) {
    float v[4] = {};
    if (!ParseFloats(text, 4, v, error)) return false;
    CNTVector pos = out.GetPos();
    pos.x = v[0];
    pos.z = v[1];
    out.SetPos(pos);
    out.SetAY(v[2]);
    out.SetSpeed(v[3]);
    return true;
}

bool ParseValue(std::string_view text, struct_QuickItemParam& out, std::string& error) {
    const std::vector<std::string> parts = SplitList(text);
    if (parts.size() != 4) {
        error = "expected TempUUID,world,x,z";
        return false;
    }
    // "7,3,10,20" gives TempUUID 7 and world 3, and the last two are joined again as "10,20" to be
    // parsed as one position. Parsing stops at the first bad part, with the fields before it
    // already set.
    return ParseValue(parts[0], out.m_nTempUUID, error) && ParseValue(parts[1], out.m_nZoneID, error) &&
           ParseValue(parts[2] + "," + parts[3], out.m_vPos, error);
}

// Instantiated in request_args_<group>.cpp.
DRIVER_REQUEST_GROUP(extern, ACCOUNT)
DRIVER_REQUEST_GROUP(extern, WORLD)
DRIVER_REQUEST_GROUP(extern, STATS)
DRIVER_REQUEST_GROUP(extern, SOCIAL)
DRIVER_REQUEST_GROUP(extern, SKILL)

namespace {

// Passes the group as an integral_constant, so a generic lambda can use decltype(group)::value as
// a template argument. A group without a case here calls nothing, so a new CSGroup needs one,
// along with its DRIVER_REQUEST_GROUP line above.
template <class F>
void ForGroup(CSGroup group, F&& f) {
    switch (group) {
        case CSGroup::ACCOUNT:
            return f(std::integral_constant<CSGroup, CSGroup::ACCOUNT>{});
        case CSGroup::WORLD:
            return f(std::integral_constant<CSGroup, CSGroup::WORLD>{});
        case CSGroup::STATS:
            return f(std::integral_constant<CSGroup, CSGroup::STATS>{});
        case CSGroup::SOCIAL:
            return f(std::integral_constant<CSGroup, CSGroup::SOCIAL>{});
        case CSGroup::SKILL:
            return f(std::integral_constant<CSGroup, CSGroup::SKILL>{});
    }
}

}  // namespace

RequestOutcome SendRequestByName(CNTProxy_CLToGS& proxy, const std::string& name,
                                 const std::vector<std::string>& args) {
    RequestOutcome outcome;
    const CSRowInfo* row = CSFindRequest(name.c_str());
    if (row == nullptr) {
        outcome.text = "no request is named " + name;
        return outcome;
    }
    // Refused before the group templates are reached; the text tells the user why nothing was
    // sent.
    if (row->kind == CSKind::CONN) {
        outcome.text = name + " is sent by the connection itself";
        return outcome;
    }
    ForGroup(row->group,
             [&](auto group) { outcome = SendRequestIn<decltype(group)::value>(proxy, *row, args); });
    return outcome;
}

// Returns an empty string for an unknown name, which callers can use to tell the two cases apart.
std::string RequestUsage(const std::string& name) {
    const CSRowInfo* row = CSFindRequest(name.c_str());
    if (row == nullptr) return {};
    std::string usage;
    ForGroup(row->group, [&](auto group) { usage = RequestUsageIn<decltype(group)::value>(*row); });
    return usage;
}

}  // namespace driver
