// Formats random formats built from safe conversions with matching random arguments and checks the
// result against the C library's own formatting, then runs a few edits over the result.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "netlib/cstring.h"
#include "platform/builtins.h"

namespace {

constexpr int kMaxConversions = 4;

struct Job {
    FuzzedDataProvider& fdp;
    std::vector<std::string> strings;  // keeps string arguments alive until the call
};

std::string Literal(FuzzedDataProvider& fdp) {
    std::string text = fdp.ConsumeRandomLengthString(24);
    std::string out;
    for (char c : text) {
        if (c == '\0') continue;
        if (c == '%') out += '%';  // a literal percent sign
        out += c;
    }
    return out;
}

std::string Spec(FuzzedDataProvider& fdp, const char* sizeAndLetter, bool precision) {
    std::string spec = "%";
    static const char kFlags[] = "-+ #0";
    int flags = fdp.ConsumeIntegralInRange(0, 3);
    for (int i = 0; i < flags; ++i) spec += kFlags[fdp.ConsumeIntegralInRange(0, 4)];
    if (fdp.ConsumeBool()) spec += std::to_string(fdp.ConsumeIntegralInRange(0, 600));
    if (precision && fdp.ConsumeBool()) spec += "." + std::to_string(fdp.ConsumeIntegralInRange(0, 400));
    spec += sizeAndLetter;
    return spec;
}

void Check(const std::string& format, const CString& result, int needed, const std::vector<char>& expected) {
    if (needed < 0) return;
    std::string want(expected.data(), std::strlen(expected.data()));
    std::string got(static_cast<const char*>(result), static_cast<size_t>(result.GetLength()));
    if (got != want || result.GetLength() > result.GetAllocLength() ||
        static_cast<const char*>(result)[result.GetLength()] != '\0') {
        std::fprintf(stderr, "format mismatch for \"%s\"\n", format.c_str());
        std::abort();
    }
}

// Formats with the C library and with two strings (one shared, one locked) from the same arguments. It
// takes them as a C variable argument list, the way Format hands them on, so that each argument list the
// fuzzer can build costs the unit one call and not a copy of all this.
void Finish(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    int needed = std::vsnprintf(nullptr, 0, format, again);
    va_end(again);
    std::vector<char> expected(needed < 0 ? 1 : static_cast<size_t>(needed) + 1, '\0');
    if (needed >= 0) {
        va_copy(again, args);
        std::vsnprintf(expected.data(), expected.size(), format, again);
        va_end(again);
    }

    CString s("previous text");
    CString shared(s);
    va_copy(again, args);
    s.FormatV(format, again);
    va_end(again);
    Check(format, s, needed, expected);
    if (shared != "previous text") std::abort();

    CString locked("locked");
    locked.LockBuffer();
    va_copy(again, args);
    locked.FormatV(format, again);
    va_end(again);
    Check(format, locked, needed, expected);
    locked.UnlockBuffer();
    va_end(args);
}

// One argument as drawn from the input, in the type its conversion takes.
struct Arg {
    enum Kind { kInt, kLongLong, kDouble, kString, kPointer } kind;
    int i = 0;
    long long ll = 0;
    double d = 0;
    const char* s = nullptr;
    void* p = nullptr;
};

// Passes the drawn arguments on in their own types: one instantiation per list of types.
template <typename... Args>
void Call(const std::string& format, const Arg* next, const Arg* end, Args... args) {
    if constexpr (sizeof...(Args) == kMaxConversions) {
        Finish(format.c_str(), args...);
    } else {
        if (next == end) {
            Finish(format.c_str(), args...);
            return;
        }
        switch (next->kind) {
            case Arg::kInt:
                Call(format, next + 1, end, args..., next->i);
                break;
            case Arg::kLongLong:
                Call(format, next + 1, end, args..., next->ll);
                break;
            case Arg::kDouble:
                Call(format, next + 1, end, args..., next->d);
                break;
            case Arg::kString:
                Call(format, next + 1, end, args..., next->s);
                break;
            case Arg::kPointer:
                Call(format, next + 1, end, args..., next->p);
                break;
        }
    }
}

// Draws up to kMaxConversions conversions between literal runs, with an argument of the matching type each.
void Build(Job& job) {
    FuzzedDataProvider& fdp = job.fdp;
    std::string format;
    std::vector<Arg> args;
    for (int left = kMaxConversions;; --left) {
        format += Literal(fdp);
        if (left == 0 || fdp.remaining_bytes() == 0) break;
        Arg arg{};
        switch (fdp.ConsumeIntegralInRange(0, 6)) {
            case 0: {
                static const char* kInts[] = {"d", "i", "u", "x", "X", "o", "c", "hd", "hhx"};
                format += Spec(fdp, kInts[fdp.ConsumeIntegralInRange(0, 8)], true);
                arg.kind = Arg::kInt;
                arg.i = fdp.ConsumeIntegral<int>();
                args.push_back(arg);
                break;
            }
            case 1: {
                static const char* kLongs[] = {"lld", "llu", "llx", "lli", "llo"};
                format += Spec(fdp, kLongs[fdp.ConsumeIntegralInRange(0, 4)], true);
                arg.kind = Arg::kLongLong;
                arg.ll = fdp.ConsumeIntegral<long long>();
                args.push_back(arg);
                break;
            }
            case 2: {
                static const char* kDoubles[] = {"f", "e", "E", "g", "G", "a", "A", "F"};
                format += Spec(fdp, kDoubles[fdp.ConsumeIntegralInRange(0, 7)], true);
                uint64_t bits = fdp.ConsumeIntegral<uint64_t>();
                arg.kind = Arg::kDouble;
                std::memcpy(&arg.d, &bits, sizeof arg.d);
                args.push_back(arg);
                break;
            }
            case 3: {
                format += Spec(fdp, "s", true);
                job.strings.push_back(fdp.ConsumeRandomLengthString(300));
                arg.kind = Arg::kString;
                arg.s = job.strings.back().c_str();
                args.push_back(arg);
                break;
            }
            case 4: {
                format += Spec(fdp, "p", false);
                arg.kind = Arg::kPointer;
                arg.p = reinterpret_cast<void*>(fdp.ConsumeIntegral<uintptr_t>());
                args.push_back(arg);
                break;
            }
            case 5:
                format += "%%";
                break;
            default: {
                // A string that is the result of an earlier edit, so Format reads from a CString's block.
                job.strings.push_back(fdp.ConsumeRandomLengthString(40));
                format += "%s";
                arg.kind = Arg::kString;
                arg.s = job.strings.back().c_str();
                args.push_back(arg);
                break;
            }
        }
    }
    Call(format, args.data(), args.data() + args.size());
}

// Edits over code-page text: every walk must stay inside the block.
void Edit(FuzzedDataProvider& fdp) {
    CString s(fdp.ConsumeRandomLengthString(200).c_str());
    CString copy(s);
    std::string a = fdp.ConsumeRandomLengthString(8);
    std::string b = fdp.ConsumeRandomLengthString(8);
    int i = fdp.ConsumeIntegral<int>();
    int j = fdp.ConsumeIntegral<int>();
    s.Replace(a.c_str(), b.c_str());
    (void)s.Find(a.c_str(), i);
    (void)s.Find(a.empty() ? 'x' : a[0], j);
    (void)s.FindOneOf(b.c_str());
    (void)s.Mid(i, j);
    (void)s.Left(i);
    (void)s.Right(j);
    (void)s.SpanIncluding(a.c_str());
    s.Insert(i, b.c_str());
    s.Delete(j, i);
    s.TrimRight(a.c_str());
    s.TrimLeft(b.c_str());
    s.TrimRight(b.empty() ? '.' : b[0]);
    s.Remove(a.empty() ? 'a' : a[0]);
    s.MakeReverse();
    s.MakeUpper();
    s.SetAt(i, 'z');
    (void)s.GetAt(j);
    (void)s.CompareNoCase(copy);
    s += s;
    s.FreeExtra();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The network library stamps its log lines with the time.
    static const platform::HeadlessBuiltins builtins;
    FuzzedDataProvider fdp(data, size);
    if (fdp.ConsumeBool()) {
        Edit(fdp);
        return 0;
    }
    Job job{fdp, {}};
    job.strings.reserve(kMaxConversions * 2);
    Build(job);
    return 0;
}
