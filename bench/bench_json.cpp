// Reading JSON against its floor, one plain copy of the same text, measured in the same run:
//   BM_ReadObjectOfManyKeys/N    ReadJson of {"k0":0,...} with N keys;
//   BM_ReadArrayOfManyValues/N   ReadJson of an array of as many key-value pairs' worth of text;
//   BM_LibraryParseObject/N      the library's own ordered parse of the object, for comparison;
//   BM_BuildObjectOfManyKeys/N   an object built from a table of N unique keys in one pass
//                                (engine::ObjectOfUniqueKeys, as the driver's level report does);
//   BM_LibraryBuildObject/N      the same object built key by key through the library.
// Each reports x_copy: its time per document divided by the time of one copy of the text. Reading
// in linear time keeps x_copy the same as N grows; the library's ordered parse grows with N.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "engine/data/JsonObject.h"
#include "engine/data/JsonText.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string ManyKeys(int64_t count) {
    std::string text = "{";
    for (int64_t i = 0; i < count; ++i)
        text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    return text + "}";
}

std::string ManyValues(int64_t count) {
    std::string text = "[";
    for (int64_t i = 0; i < count; ++i)
        text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\"," + std::to_string(i);
    return text + "]";
}

// The best of many plain copies of the text, in seconds.
double CopySeconds(const std::string& text) {
    double best = 1e9;
    for (int round = 0; round < 200; ++round) {
        const auto start = Clock::now();
        std::string copy = text;
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

template <typename Read>
void Measure(benchmark::State& state, const std::string& text, Read read) {
    const double floor = CopySeconds(text);
    const auto start = Clock::now();
    for (auto _ : state) benchmark::DoNotOptimize(read(text));
    const double each =
        std::chrono::duration<double>(Clock::now() - start).count() / static_cast<double>(state.iterations());
    state.counters["x_copy"] = each / floor;
    state.SetBytesProcessed(static_cast<int64_t>(text.size()) * state.iterations());
}

void BM_ReadObjectOfManyKeys(benchmark::State& state) {
    Measure(state, ManyKeys(state.range(0)), [](const std::string& t) { return engine::ReadJson(t); });
}
BENCHMARK(BM_ReadObjectOfManyKeys)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ReadArrayOfManyValues(benchmark::State& state) {
    Measure(state, ManyValues(state.range(0)), [](const std::string& t) { return engine::ReadJson(t); });
}
BENCHMARK(BM_ReadArrayOfManyValues)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_LibraryParseObject(benchmark::State& state) {
    Measure(state, ManyKeys(state.range(0)),
            [](const std::string& t) { return nlohmann::ordered_json::parse(t); });
}
BENCHMARK(BM_LibraryParseObject)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond)->Iterations(1);

std::vector<std::pair<std::string, int>> Table(int64_t count) {
    std::vector<std::pair<std::string, int>> table;
    for (int64_t i = 0; i < count; ++i) table.emplace_back("k" + std::to_string(i), static_cast<int>(i));
    return table;
}

// Building the object, against one copy of the text it makes.
void BM_BuildObjectOfManyKeys(benchmark::State& state) {
    const auto table = Table(state.range(0));
    Measure(state, ManyKeys(state.range(0)), [&](const std::string&) {
        return engine::ObjectOfUniqueKeys(table, [](int value) { return value; });
    });
}
BENCHMARK(BM_BuildObjectOfManyKeys)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_LibraryBuildObject(benchmark::State& state) {
    const auto table = Table(state.range(0));
    Measure(state, ManyKeys(state.range(0)), [&](const std::string&) {
        nlohmann::ordered_json object = nlohmann::ordered_json::object();
        for (const auto& [key, value] : table) object[key] = value;
        return object;
    });
}
BENCHMARK(BM_LibraryBuildObject)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
