// Field-by-field reading through the bounded reader against the machine's limit for the same bytes: one
// memcpy of the whole block (for flat arrays) and an unchecked pointer walk (for records).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/bounded_reader.h"
#include "tools/fixtures/byte_writer.h"

namespace {

constexpr int kFloats = 1 << 20;

const std::vector<uint8_t>& FloatBlock() {
    static const std::vector<uint8_t> bytes = [] {
        fixtures::ByteWriter w;
        for (int i = 0; i < kFloats; ++i) w.F32(static_cast<float>(i) * 0.5f);
        return w.Data();
    }();
    return bytes;
}

void BM_MemcpyFloats(benchmark::State& state) {
    const auto& bytes = FloatBlock();
    std::vector<float> out(kFloats);
    for (auto _ : state) {
        std::memcpy(out.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_MemcpyFloats);

void BM_ReaderFloatsOneByOne(benchmark::State& state) {
    const auto& bytes = FloatBlock();
    std::vector<float> out(kFloats);
    for (auto _ : state) {
        platform::BoundedReader r(bytes.data(), bytes.size());
        for (float& f : out) r.ReadF32(f);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_ReaderFloatsOneByOne);

void BM_ReaderFloatArray(benchmark::State& state) {
    const auto& bytes = FloatBlock();
    std::vector<float> out(kFloats);
    for (auto _ : state) {
        platform::BoundedReader r(bytes.data(), bytes.size());
        r.ReadArray(out.data(), kFloats);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_ReaderFloatArray);

// A template-file-like record: id, name, six ints, five floats.
struct Record {
    int32_t id;
    std::string name;
    int32_t values[6];
    float factors[5];
};
constexpr int kRecords = 20000;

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

void BM_UncheckedRecords(benchmark::State& state) {
    const auto& bytes = RecordFile();
    std::vector<Record> records(kRecords);
    for (auto _ : state) {
        const uint8_t* p = bytes.data() + 4;
        for (Record& rec : records) {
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
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_UncheckedRecords);

void BM_ReaderRecords(benchmark::State& state) {
    const auto& bytes = RecordFile();
    std::vector<Record> records(kRecords);
    for (auto _ : state) {
        platform::BoundedReader r(bytes.data(), bytes.size());
        size_t count = 0;
        r.ReadCount(count, 4, kRecords);
        for (size_t i = 0; i < count; ++i) {
            Record& rec = records[i];
            r.ReadI32(rec.id);
            r.ReadString(rec.name, 255);
            r.ReadArray(rec.values, 6);
            r.ReadArray(rec.factors, 5);
        }
        if (!r.Ok()) state.SkipWithError("record file did not read");
        benchmark::DoNotOptimize(records.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_ReaderRecords);

}  // namespace

BENCHMARK_MAIN();
