// Drives a random sequence of reads over random bytes. The bytes are copied into a buffer of their exact
// size so that AddressSanitizer catches any read past the end; the reader's own bookkeeping is checked
// after every step.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/bounded_reader.h"

namespace {

// Traps instead of using assert, so the checks also hold in builds with NDEBUG and the fuzzer sees
// a failure as a crash.
void Check(bool condition) {
    if (!condition) __builtin_trap();
}

// Each round notes the reader's state, runs one operation chosen by the input, and compares the
// new state with the bytes that operation should have taken. Cases that end in continue skip this
// comparison.
void Drive(FuzzedDataProvider& ops, platform::BoundedReader& r, int depth) {
    while (ops.remaining_bytes() > 0) {
        const bool wasOk = r.Ok();
        const size_t before = r.Position();
        const size_t left = r.Left();
        bool ok = false;
        size_t consumed = 0;  // bytes a successful read must have taken
        // The value 17 has no case of its own and goes to default.
        switch (ops.ConsumeIntegralInRange<int>(0, 17)) {
            case 0: {
                uint8_t v;
                ok = r.ReadU8(v);
                consumed = 1;
                break;
            }
            case 1: {
                int16_t v;
                ok = r.ReadI16(v);
                consumed = 2;
                break;
            }
            case 2: {
                uint32_t v;
                ok = r.ReadU32(v);
                consumed = 4;
                break;
            }
            case 3: {
                int64_t v;
                ok = r.ReadI64(v);
                consumed = 8;
                break;
            }
            case 4: {
                double v;
                ok = r.ReadF64(v);
                consumed = 8;
                break;
            }
            case 5: {
                std::string s;
                const size_t max = ops.ConsumeIntegralInRange<size_t>(0, 4096);
                ok = r.ReadString(s, max);
                if (ok) Check(s.size() <= max);
                // A length prefix of 4 bytes comes before the text, so "abc" takes 7. The sum
                // matters only when the read succeeded.
                consumed = 4 + s.size();
                break;
            }
            case 6: {
                char buffer[16];
                ok = r.ReadString(buffer);
                if (ok) {
                    const size_t n = std::char_traits<char>::length(buffer);
                    Check(n < sizeof buffer);
                }
                // The text length up to the first null need not equal the stored length, so the
                // bytes taken come from the position; the check above covers the terminator.
                consumed = ok ? r.Position() - before : 0;
                break;
            }
            case 7: {
                std::string s;
                const size_t n = ops.ConsumeIntegralInRange<size_t>(0, 64);
                ok = r.ReadFixedString(s, n);
                if (ok) Check(s.size() <= n);
                // The whole field is taken, even when the string that comes out is shorter than n.
                consumed = n;
                break;
            }
            case 8: {
                size_t count = 0;
                const size_t element = ops.ConsumeIntegralInRange<size_t>(0, 1 << 20);
                const size_t capacity = ops.ConsumeIntegral<size_t>();
                ok = r.ReadCount(count, element, capacity);
                // Left is measured after the 4-byte count, so the elements must fit in what
                // follows it. The product cannot overflow a 64-bit size_t: a 32-bit count times at
                // most 2^20 stays within 2^52.
                if (ok) Check(count <= capacity && count * element <= r.Left());
                consumed = 4;
                break;
            }
            case 9: {
                std::vector<float> values;
                // Can reach 4294967295, nearly 16 GiB of floats, so the reader has to refuse such
                // a count before it sizes the vector.
                const size_t n = ops.ConsumeIntegral<uint32_t>();
                ok = r.ReadArray(values, n);
                if (ok) Check(values.size() == n);
                consumed = n * sizeof(float);
                break;
            }
            case 10: {
                // Any size_t may come up, including values for which position plus n would wrap
                // around.
                const size_t n = ops.ConsumeIntegral<size_t>();
                ok = r.Skip(n);
                consumed = n;
                break;
            }
            case 11: {
                // Reaches up to 8 past the end to try refused targets too. A seek can move either
                // way, so no count of consumed bytes applies.
                const size_t target = ops.ConsumeIntegralInRange<size_t>(0, r.Size() + 8);
                ok = r.Seek(target);
                if (ok) Check(r.Position() == target);
                continue;
            }
            case 12: {
                // Limits the recursion: the outermost call has depth 0 and depth 3 may still open
                // a sub-reader, so at most five readers are nested.
                if (depth > 3) continue;
                platform::BoundedReader sub;
                const size_t n = ops.ConsumeIntegralInRange<size_t>(0, left + 4);
                ok = r.Sub(n, sub);
                consumed = n;
                if (ok) {
                    Check(sub.Size() == n);
                    // The nested call draws from the same ops and runs until they are used up, so
                    // the outer loops end after it. The checks below then show that working on the
                    // sub-reader did not move its parent.
                    Drive(ops, sub, depth + 1);
                }
                break;
            }
            case 13: {
                std::string_view view;
                const size_t max = ops.ConsumeIntegralInRange<size_t>(0, 256);
                ok = r.ReadStringView(view, max);
                if (ok) Check(view.size() <= max);
                consumed = 4 + view.size();
                break;
            }
            case 14: {
                const std::string magic = ops.ConsumeRandomLengthString(8);
                ok = r.Expect(magic);
                consumed = magic.size();
                break;
            }
            // Reads no bytes and has no expected result here; it tries extreme counts and element
            // sizes, whose product may overflow. The next round notes whatever state it leaves.
            case 15: {
                const uint64_t count = ops.ConsumeIntegral<uint64_t>();
                const size_t element = ops.ConsumeIntegral<size_t>();
                ok = r.CheckCount(count, element, ops.ConsumeIntegral<size_t>());
                continue;
            }
            case 16: {
                char field[12];
                ok = r.ReadChars(field);
                consumed = sizeof field;
                break;
            }
            default: {
                uint8_t bytes[32];
                const size_t n = ops.ConsumeIntegralInRange<size_t>(0, sizeof bytes);
                ok = r.ReadBytes(bytes, n);
                consumed = n;
                break;
            }
        }
        // Failure is sticky: after one failed read even a request for zero bytes must fail and
        // leave the position alone.
        if (!wasOk) Check(!ok && r.Position() == before);
        if (ok) {
            Check(r.Position() == before + consumed);
            Check(r.Left() == left - consumed);
        } else {
            // A failed read leaves the position where it began, even if its length prefix was
            // readable, and reports nothing left.
            Check(r.Failed() && r.Left() == 0 && r.Position() == before);
        }
        Check(r.Position() <= r.Size());
        // Holds only while the reader is good: a 4-byte read at position 8 of 10 fails with
        // position 8 and 0 left, which no longer add up to 10.
        if (r.Ok()) Check(r.Position() + r.Left() == r.Size());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider ops(data, size);
    // At most 65535 bytes, or fewer if the input runs out, become the reader's data; what remains
    // in ops chooses the operations. If nothing remains, Drive does nothing.
    const std::vector<uint8_t> bytes = ops.ConsumeBytes<uint8_t>(ops.ConsumeIntegral<uint16_t>());
    platform::BoundedReader r(bytes.data(), bytes.size());
    Drive(ops, r, 0);
    return 0;
}
