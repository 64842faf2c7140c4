// Formats random formats built from safe conversions with matching random arguments and checks the
// result against the C library's own formatting, then runs a few edits over the result.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "netlib/cstring.h"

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

#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wformat-nonliteral"
#pragma clang diagnostic ignored "-Wformat-security"
template <typename... Args>
void Finish(const std::string& format, Args... args) {
    int needed = std::snprintf(nullptr, 0, format.c_str(), args...);
    std::vector<char> expected(needed < 0 ? 1 : static_cast<size_t>(needed) + 1, '\0');
    if (needed >= 0) std::snprintf(expected.data(), expected.size(), format.c_str(), args...);

    CString s("previous text");
    CString shared(s);
    s.Format(format.c_str(), args...);
    Check(format, s, needed, expected);
    if (shared != "previous text") std::abort();

    CString locked("locked");
    locked.LockBuffer();
    locked.Format(format.c_str(), args...);
    Check(format, locked, needed, expected);
    locked.UnlockBuffer();
}
#pragma clang diagnostic pop

template <int Left, typename... Args>
void Next(Job& job, std::string& format, Args... args);

template <int Left, typename... Args>
void Build(Job& job, std::string format, Args... args) {
    FuzzedDataProvider& fdp = job.fdp;
    format += Literal(fdp);
    if constexpr (Left == 0) {
        Finish(format, args...);
        return;
    } else {
        if (fdp.remaining_bytes() == 0) {
            Finish(format, args...);
            return;
        }
        Next<Left>(job, format, args...);
    }
}

template <int Left, typename... Args>
void Next(Job& job, std::string& format, Args... args) {
    FuzzedDataProvider& fdp = job.fdp;
    switch (fdp.ConsumeIntegralInRange(0, 6)) {
        case 0: {
            static const char* kInts[] = {"d", "i", "u", "x", "X", "o", "c", "hd", "hhx"};
            format += Spec(fdp, kInts[fdp.ConsumeIntegralInRange(0, 8)], true);
            Build<Left - 1>(job, format, args..., fdp.ConsumeIntegral<int>());
            break;
        }
        case 1: {
            static const char* kLongs[] = {"lld", "llu", "llx", "lli", "llo"};
            format += Spec(fdp, kLongs[fdp.ConsumeIntegralInRange(0, 4)], true);
            Build<Left - 1>(job, format, args..., fdp.ConsumeIntegral<long long>());
            break;
        }
        case 2: {
            static const char* kDoubles[] = {"f", "e", "E", "g", "G", "a", "A", "F"};
            format += Spec(fdp, kDoubles[fdp.ConsumeIntegralInRange(0, 7)], true);
            double value;
            uint64_t bits = fdp.ConsumeIntegral<uint64_t>();
            std::memcpy(&value, &bits, sizeof value);
            Build<Left - 1>(job, format, args..., value);
            break;
        }
        case 3: {
            format += Spec(fdp, "s", true);
            job.strings.push_back(fdp.ConsumeRandomLengthString(300));
            Build<Left - 1>(job, format, args..., job.strings.back().c_str());
            break;
        }
        case 4: {
            format += Spec(fdp, "p", false);
            Build<Left - 1>(job, format, args..., reinterpret_cast<void*>(fdp.ConsumeIntegral<uintptr_t>()));
            break;
        }
        case 5:
            format += "%%";
            Build<Left - 1>(job, format, args...);
            break;
        default: {
            // A string that is the result of an earlier edit, so Format reads from a CString's block.
            job.strings.push_back(fdp.ConsumeRandomLengthString(40));
            format += "%s";
            Build<Left - 1>(job, format, args..., job.strings.back().c_str());
            break;
        }
    }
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
    FuzzedDataProvider fdp(data, size);
    if (fdp.ConsumeBool()) {
        Edit(fdp);
        return 0;
    }
    Job job{fdp, {}};
    job.strings.reserve(kMaxConversions * 2);
    Build<kMaxConversions>(job, std::string());
    return 0;
}
