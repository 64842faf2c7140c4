#include "platform/text_format.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/cp949.h"

namespace platform {

int64_t FormatArg::AsSigned() const {
    switch (m_kind) {
        case Kind::kInt32:
        case Kind::kInt64:
            return m_signed;
        case Kind::kUInt32:
        case Kind::kUInt64:
            return static_cast<int64_t>(m_unsigned);
        case Kind::kDouble: {
            // Truncated toward zero and held inside the 64-bit range; NaN has no number to give.
            if (std::isnan(m_double)) return 0;
            if (m_double >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
            if (m_double <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
            return static_cast<int64_t>(m_double);
        }
        case Kind::kText:
            break;
    }
    return 0;
}

uint64_t FormatArg::AsUnsigned() const {
    if (m_kind == Kind::kUInt32 || m_kind == Kind::kUInt64) return m_unsigned;
    return static_cast<uint64_t>(AsSigned());
}

double FormatArg::AsDouble() const {
    switch (m_kind) {
        case Kind::kInt32:
        case Kind::kInt64:
            return static_cast<double>(m_signed);
        case Kind::kUInt32:
        case Kind::kUInt64:
            return static_cast<double>(m_unsigned);
        case Kind::kDouble:
            return m_double;
        case Kind::kText:
            break;
    }
    return 0;
}

namespace {

// Field widths and precisions come from the format or from an argument; both are held to a sane size.
constexpr int kMaxField = 4096;

struct Spec {
    bool left = false, plus = false, space = false, alternate = false, zero = false;
    int width = 0;
    int precision = -1;
    int bits = 32;  // the width the length modifier declares for integers
    char conversion = 0;
};

class Formatter {
public:
    Formatter(std::string_view format, std::span<const FormatArg> args) : m_format(format), m_args(args) {}

    std::string Run() {
        std::size_t at = 0;
        while (at < m_format.size()) {
            if (m_format[at] != '%') {
                // Copy a whole character, so a trail byte is never taken for the start of a conversion.
                const std::size_t length = cp949::CharLength(m_format, at);
                m_out.append(m_format, at, length);
                at += length;
                continue;
            }
            at = Conversion(at);
        }
        return std::move(m_out);
    }

private:
    const FormatArg* NextArg() { return m_next < m_args.size() ? &m_args[m_next++] : nullptr; }

    int StarValue() {
        const FormatArg* arg = NextArg();
        if (!arg || arg->kind() == FormatArg::Kind::kText) return 0;
        const int64_t value = arg->AsSigned();
        if (value > kMaxField) return kMaxField;
        if (value < -kMaxField) return -kMaxField;
        return static_cast<int>(value);
    }

    int Digits(std::size_t& at) {
        int value = 0;
        while (at < m_format.size() && m_format[at] >= '0' && m_format[at] <= '9') {
            value = value * 10 + (m_format[at] - '0');
            if (value > kMaxField) value = kMaxField;
            ++at;
        }
        return value;
    }

    bool Starts(std::size_t at, std::string_view text) const {
        return m_format.substr(at, text.size()) == text;
    }

    // Handles the conversion starting at the '%' at start; returns the position after it.
    std::size_t Conversion(std::size_t start) {
        Spec spec;
        std::size_t at = start + 1;
        for (; at < m_format.size(); ++at) {
            const char c = m_format[at];
            if (c == '-') {
                spec.left = true;
            } else if (c == '+') {
                spec.plus = true;
            } else if (c == ' ') {
                spec.space = true;
            } else if (c == '#') {
                spec.alternate = true;
            } else if (c == '0') {
                spec.zero = true;
            } else {
                break;
            }
        }
        if (at < m_format.size() && m_format[at] == '*') {
            ++at;
            spec.width = StarValue();
            if (spec.width < 0) {
                spec.left = true;
                spec.width = -spec.width;
            }
        } else {
            spec.width = Digits(at);
        }
        if (at < m_format.size() && m_format[at] == '.') {
            ++at;
            if (at < m_format.size() && m_format[at] == '*') {
                ++at;
                spec.precision = StarValue();
                if (spec.precision < 0) spec.precision = -1;
            } else {
                spec.precision = Digits(at);
            }
        }
        if (Starts(at, "I64")) {
            spec.bits = 64;
            at += 3;
        } else if (Starts(at, "I32")) {
            at += 3;
        } else if (Starts(at, "ll")) {
            spec.bits = 64;
            at += 2;
        } else if (Starts(at, "hh")) {
            spec.bits = 8;
            at += 2;
        } else if (at < m_format.size()) {
            switch (m_format[at]) {
                case 'h':
                    spec.bits = 16;
                    ++at;
                    break;
                case 'j':
                    spec.bits = 64;
                    ++at;
                    break;
                case 'l':  // 32-bit in this dialect, as are size_t and ptrdiff_t
                case 'I':
                case 'z':
                case 't':
                case 'L':
                    ++at;
                    break;
                default:
                    break;
            }
        }
        if (at >= m_format.size()) {
            m_out.append(m_format, start);
            return m_format.size();
        }
        spec.conversion = m_format[at++];
        switch (spec.conversion) {
            case '%':
                m_out += '%';
                break;
            case 'd':
            case 'i':
            case 'u':
            case 'o':
            case 'x':
            case 'X':
                Integer(spec, NextArg());
                break;
            case 'f':
            case 'F':
            case 'e':
            case 'E':
            case 'g':
            case 'G':
            case 'a':
            case 'A':
                Float(spec, NextArg());
                break;
            case 'c':
                Char(spec, NextArg());
                break;
            case 's':
                String(spec, NextArg());
                break;
            default:
                // Not a conversion of the dialect (this includes %n and %p): the text stays as written.
                m_out.append(m_format, start, at - start);
                break;
        }
        return at;
    }

    void Pad(const Spec& spec, std::string_view text) {
        const std::size_t width = static_cast<std::size_t>(spec.width);
        const std::size_t fill = text.size() < width ? width - text.size() : 0;
        if (!spec.left) m_out.append(fill, ' ');
        m_out += text;
        if (spec.left) m_out.append(fill, ' ');
    }

    // Builds a C format from the parsed spec only, so the library sees nothing of the original text.
    template <class T>
    void Printf(const Spec& spec, const char* length, char conversion, T value) {
        std::string c = "%";
        if (spec.left) c += '-';
        if (spec.plus) c += '+';
        if (spec.space) c += ' ';
        if (spec.alternate) c += '#';
        if (spec.zero) c += '0';
        if (spec.width > 0) c += std::to_string(spec.width);
        if (spec.precision >= 0) c += '.' + std::to_string(spec.precision);
        c += length;
        c += conversion;
        char small[128];
        const int needed = std::snprintf(small, sizeof(small), c.c_str(), value);
        if (needed < 0) return;
        if (static_cast<std::size_t>(needed) < sizeof(small)) {
            m_out.append(small, static_cast<std::size_t>(needed));
            return;
        }
        std::string big(static_cast<std::size_t>(needed) + 1, '\0');
        std::snprintf(big.data(), big.size(), c.c_str(), value);
        big.resize(static_cast<std::size_t>(needed));
        m_out += big;
    }

    void Integer(const Spec& spec, const FormatArg* arg) {
        if (!arg) return;
        if (arg->kind() == FormatArg::Kind::kText) {
            Pad(spec, arg->Text());
            return;
        }
        // The argument's own width counts unless the format narrows it explicitly (%hd); a 64-bit value
        // under a 32-bit conversion is written in full rather than cut.
        const bool wide = arg->kind() == FormatArg::Kind::kInt64 || arg->kind() == FormatArg::Kind::kUInt64 ||
                          arg->kind() == FormatArg::Kind::kDouble;
        const int bits = spec.bits < 32 ? spec.bits : (wide ? 64 : spec.bits);
        uint64_t raw = arg->AsUnsigned();
        if (bits < 64) raw &= (uint64_t{1} << bits) - 1;
        if (spec.conversion == 'd' || spec.conversion == 'i') {
            if (bits < 64 && (raw >> (bits - 1)) != 0) raw |= ~uint64_t{0} << bits;
            Printf(spec, "ll", 'd', static_cast<long long>(static_cast<int64_t>(raw)));
        } else {
            Printf(spec, "ll", spec.conversion, static_cast<unsigned long long>(raw));
        }
    }

    void Float(const Spec& spec, const FormatArg* arg) {
        if (!arg) return;
        if (arg->kind() == FormatArg::Kind::kText) {
            Pad(spec, arg->Text());
            return;
        }
        Printf(spec, "", spec.conversion, arg->AsDouble());
    }

    void Char(const Spec& spec, const FormatArg* arg) {
        if (!arg) return;
        if (arg->kind() == FormatArg::Kind::kText) {
            const std::string_view text = arg->Text();
            Pad(spec, text.substr(0, cp949::CharLength(text, 0)));
            return;
        }
        const char byte = static_cast<char>(arg->AsUnsigned() & 0xFF);
        Pad(spec, std::string_view(&byte, 1));
    }

    void String(const Spec& spec, const FormatArg* arg) {
        if (!arg) return;
        switch (arg->kind()) {
            case FormatArg::Kind::kText: {
                std::string_view text = arg->Text();
                // A precision cuts whole characters only.
                if (spec.precision >= 0 && static_cast<std::size_t>(spec.precision) < text.size()) {
                    text = cp949::Truncate(text, static_cast<std::size_t>(spec.precision));
                }
                Pad(spec, text);
                return;
            }
            case FormatArg::Kind::kInt32:
            case FormatArg::Kind::kInt64:
                Pad(spec, std::to_string(arg->AsSigned()));
                return;
            case FormatArg::Kind::kUInt32:
            case FormatArg::Kind::kUInt64:
                Pad(spec, std::to_string(arg->AsUnsigned()));
                return;
            case FormatArg::Kind::kDouble: {
                Spec number;
                number.left = spec.left;
                number.width = spec.width;
                Printf(number, "", 'g', arg->AsDouble());
                return;
            }
        }
    }

    std::string_view m_format;
    std::span<const FormatArg> m_args;
    std::size_t m_next = 0;
    std::string m_out;
};

}  // namespace

std::string FormatTextArgs(std::string_view format, std::span<const FormatArg> args) {
    return Formatter(format, args).Run();
}

std::string FormatNumber(int32_t value) {
    const bool negative = value < 0;
    uint64_t magnitude = negative ? uint64_t{0} - static_cast<uint64_t>(static_cast<int64_t>(value))
                                  : static_cast<uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3 + 2);
    if (negative) out += '(';
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    if (negative) out += ')';
    return out;
}

}  // namespace platform
