// Field-by-field reading through the bounded reader against the machine's limit for the same bytes: one
// memcpy of the whole block (for flat arrays) and an unchecked pointer walk (for records), in turns; both
// sides' values are compared.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "platform/bounded_reader.h"
#include "tools/fixtures/byte_writer.h"

namespace {

// 1,048,576 floats, a block of 4 MiB. Each index is below 2^24, so it converts to float exactly
// and its half is exact too; that is why the values can be compared with plain equality.
constexpr int kFloats = 1 << 20;

// The block is built on the first call and kept for the whole program. main() makes that call
// before any turn starts, so building it is never timed.
const std::vector<uint8_t>& FloatBlock() {
    static const std::vector<uint8_t> bytes = [] {
        fixtures::ByteWriter w;
        for (int i = 0; i < kFloats; ++i) w.F32(static_cast<float>(i) * 0.5f);
        return w.Data();
    }();
    return bytes;
}

// A template-file-like record: id, name, six ints, five floats.
struct Record {
    int32_t id;
    std::string name;
    int32_t values[6];
    float factors[5];
};
// Also the size of the record vectors in main() and the highest count ReadChecked accepts, so the
// three have to change together.
constexpr int kRecords = 20000;

// Layout: a 4-byte record count, then per record the id, a 4-byte name length with the name's
// bytes, six ints and five floats. Record 0 has the 14-character name "Jewel of the 0" and takes 4
// + 4 + 14 + 24 + 20 = 66 bytes.
const std::vector<uint8_t>& RecordFile() {
    static const std::vector<uint8_t> bytes = [] {
        fixtures::ByteWriter w;
        w.I32(kRecords);
        for (int i = 0; i < kRecords; ++i) {
            w.I32(i).String("Jewel of the " + std::to_string(i));
            for (int k = 0; k < 6; ++k) w.I32(i * k);
            for (int k = 0; k < 5; ++k) w.F32(0.25f * static_cast<float>(k));
        }
        return w.Data();
    }();
    return bytes;
}

// Takes the number of records from the vector, skipping the count in the file, and believes every
// name length. The bytes must therefore hold at least records.size() whole records.
void ReadUnchecked(const std::vector<uint8_t>& bytes, std::vector<Record>& records) {
    const uint8_t* p = bytes.data() + 4;
    for (Record& rec : records) {
        // Names vary in length, so later fields can start at any address: record 1 begins at byte
        // 70. memcpy reads them without needing alignment.
        std::memcpy(&rec.id, p, 4);
        int32_t n;
        std::memcpy(&n, p + 4, 4);
        rec.name.assign(reinterpret_cast<const char*>(p + 8), static_cast<size_t>(n));
        p += 8 + n;
        std::memcpy(rec.values, p, sizeof rec.values);
        p += sizeof rec.values;
        std::memcpy(rec.factors, p, sizeof rec.factors);
        p += sizeof rec.factors;
    }
    benchmark::DoNotOptimize(records.data());
    benchmark::ClobberMemory();
}

/// False when the file did not read whole.
bool ReadChecked(const std::vector<uint8_t>& bytes, std::vector<Record>& records) {
    platform::BoundedReader r(bytes.data(), bytes.size());
    size_t count = 0;
    // The loop below indexes `records` by this count without a check of its own, so the limit
    // given here must not exceed the vector's size.
    r.ReadCount(count, 4, kRecords);
    for (size_t i = 0; i < count; ++i) {
        Record& rec = records[i];
        // The single reads are not tested; the reader's state is asked once, after the loop.
        r.ReadI32(rec.id);
        r.ReadString(rec.name, 255);
        r.ReadArray(rec.values, 6);
        r.ReadArray(rec.factors, 5);
    }
    benchmark::DoNotOptimize(records.data());
    benchmark::ClobberMemory();
    // The count is compared as well, because a smaller one would leave the last records unread
    // without any read failing.
    return r.Ok() && count == records.size();
}

/// Every field of every record, to compare what both sides read.
std::string Flat(const std::vector<Record>& records) {
    std::string out;
    for (const Record& rec : records) {
        // Fields are appended one by one because a Record's raw bytes would include the string's
        // internals, which differ between equal names. The zero byte marks where the name ends.
        out.append(reinterpret_cast<const char*>(&rec.id), 4).append(rec.name).push_back('\0');
        out.append(reinterpret_cast<const char*>(rec.values), sizeof rec.values);
        out.append(reinterpret_cast<const char*>(rec.factors), sizeof rec.factors);
    }
    return out;
}

/// What differs between the records read and those the file was written with; empty when nothing does.
std::string Wrong(const std::vector<Record>& records) {
    for (size_t i = 0; i < records.size(); ++i) {
        const Record& r = records[i];
        const int32_t n = static_cast<int32_t>(i);
        bool same = r.id == n && r.name == "Jewel of the " + std::to_string(i);
        for (int k = 0; k < 6; ++k) same = same && r.values[k] == n * k;
        for (int k = 0; k < 5; ++k) same = same && r.factors[k] == 0.25f * static_cast<float>(k);
        if (!same) return "record " + std::to_string(i) + " is not the one written";
    }
    return {};
}

/// What differs between the floats read and those the block was written with.
std::string WrongFloats(const std::vector<float>& floats) {
    for (size_t i = 0; i < floats.size(); ++i)
        if (floats[i] != static_cast<float>(i) * 0.5f)
            return "float " + std::to_string(i) + " is not the one written";
    return {};
}

}  // namespace

int main() {
    benchratio::Options options;
    options.turns = 15;
    // Both sides work only on the calling thread, so its CPU time covers them and leaves out waits
    // for a core.
    options.clock = benchratio::Clock::ThreadCpu;
    const auto& block = FloatBlock();
    std::vector<float> ours(kFloats), copied(kFloats);
    // Serves both float comparisons. It has no check of its own: its output must equal that of the
    // other side, which WrongFloats checks. The fill with -1, a value the block never holds, keeps
    // an earlier run's floats from passing as new ones.
    const benchratio::Side<std::vector<float>> memcpySide{
        "memcpy",
        [&] {
            std::memcpy(copied.data(), block.data(), block.size());
            benchmark::DoNotOptimize(copied.data());
            benchmark::ClobberMemory();
        },
        [&] { return copied; }, [&] { std::fill(copied.begin(), copied.end(), -1.0f); }};
    options.what = "1 Mi floats one by one";
    bool ok = benchratio::InTurns<std::vector<float>>(
                  options,
                  {"ReadF32",
                   [&] {
                       platform::BoundedReader r(block.data(), block.size());
                       for (float& f : ours) r.ReadF32(f);
                       benchmark::DoNotOptimize(ours.data());
                       benchmark::ClobberMemory();
                   },
                   [&] { return ours; }, [&] { std::fill(ours.begin(), ours.end(), -1.0f); }, WrongFloats},
                  memcpySide)
                  .Ok(0);
    options.what = "1 Mi floats as one array";
    ok = benchratio::InTurns<std::vector<float>>(
             options,
             {"ReadArray",
              [&] {
                  platform::BoundedReader r(block.data(), block.size());
                  r.ReadArray(ours.data(), kFloats);
                  benchmark::DoNotOptimize(ours.data());
                  benchmark::ClobberMemory();
              },
              [&] { return ours; }, [&] { std::fill(ours.begin(), ours.end(), -1.0f); }, WrongFloats},
             memcpySide)
             .Ok(0) &&
         ok;
    const auto& file = RecordFile();
    std::vector<Record> checked(kRecords), unchecked(kRecords);
    // Stays false after one incomplete read. The bounded side then gives an empty output, which
    // cannot equal the other side's, so the comparison fails.
    bool whole = true;
    options.what = "20,000 records";
    ok = benchratio::InTurns<std::string>(
             options,
             {"bounded reader", [&] { whole = ReadChecked(file, checked) && whole; },
              [&] { return whole ? Flat(checked) : std::string(); },
              [&] { std::fill(checked.begin(), checked.end(), Record{}); },
              [&](const std::string&) { return Wrong(checked); }},
             {"unchecked walk", [&] { ReadUnchecked(file, unchecked); }, [&] { return Flat(unchecked); },
              [&] { std::fill(unchecked.begin(), unchecked.end(), Record{}); }})
             .Ok(0) &&
         ok;
    benchratio::PrintLoad();
    return benchratio::ExitCode();
}
