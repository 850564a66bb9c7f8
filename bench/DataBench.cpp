// The start-up cost of the game database, and the stat bag sums that every reload repeats.

#include "BuildSettings.h"
#include "data/AESUtils.h"
#include "data/DataManager.h"
#include "data/ExtraStats.h"
#include "engine/Resources.h"
#include "foundation/WeightedRandomizer.h"
#include "platform/OpenSslCipher.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

// The packaged database as the game ships it.
const engine::Bytes& PackagedBytes() {
    // The static initialiser runs once, on the first call, so the file is read a single time per
    // process. It also installs the cipher, which is why the benchmarks fetch these bytes before
    // they decrypt.
    static const engine::Bytes bytes = [] {
        engine::Services::SetCipher(std::make_unique<platform::OpenSslCipher>());
        engine::Resources::SetRoot(VM_ASSET_DIR);
        std::string raw = engine::Resources::LoadTextOrThrow("Data/database");
        return engine::Bytes(raw.begin(), raw.end());
    }();
    return bytes;
}

// Decrypts afresh on each call, so callers take the text before their timed loop.
std::string PlainText() {
    engine::Bytes plain = vm::AESUtils::Decrypt(PackagedBytes(), vm::build::DatabasePassword);
    return std::string(plain.begin(), plain.end());
}

void BM_DatabaseDecryptParseBuild(benchmark::State& state) {
    const engine::Bytes& bytes = PackagedBytes();
    for (auto _ : state) {
        engine::Bytes plain = vm::AESUtils::Decrypt(bytes, vm::build::DatabasePassword);
        // The view points into plain without copying it, and plain lives until the iteration ends,
        // so it outlasts both the parse and Build.
        vm::DataManager db = vm::DataManager::FromJsonText(
            std::string_view(reinterpret_cast<const char*>(plain.data()), plain.size()));
        db.Build();
        benchmark::DoNotOptimize(db.Items.size());
    }
    // Both figures count the encrypted bytes; the size of the decrypted text is reported by
    // BM_DatabaseParse as json_bytes.
    state.counters["database_bytes"] = static_cast<double>(bytes.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_DatabaseDecryptParseBuild)->Unit(benchmark::kMillisecond);

void BM_DatabaseDecrypt(benchmark::State& state) {
    const engine::Bytes& bytes = PackagedBytes();
    for (auto _ : state) {
        benchmark::DoNotOptimize(vm::AESUtils::Decrypt(bytes, vm::build::DatabasePassword));
    }
}
BENCHMARK(BM_DatabaseDecrypt)->Unit(benchmark::kMillisecond);

void BM_DatabaseParse(benchmark::State& state) {
    const std::string text = PlainText();
    for (auto _ : state) {
        // db is local to the iteration, so its destruction is timed along with the parse.
        vm::DataManager db = vm::DataManager::FromJsonText(text);
        benchmark::DoNotOptimize(db.Items.size());
    }
    state.counters["json_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_DatabaseParse)->Unit(benchmark::kMillisecond);

void BM_DatabaseBuild(benchmark::State& state) {
    const std::string text = PlainText();
    for (auto _ : state) {
        // Build works on the database in place, so each iteration gets a newly parsed one, with
        // the parse kept off the clock.
        state.PauseTiming();
        vm::DataManager db = vm::DataManager::FromJsonText(text);
        state.ResumeTiming();
        db.Build();
        benchmark::DoNotOptimize(db.Items.size());
    }
}
BENCHMARK(BM_DatabaseBuild)->Unit(benchmark::kMicrosecond);

// A reload sums several bags key by key.
void BM_ExtraStatsAdd(benchmark::State& state) {
    vm::ExtraStats total;
    vm::ExtraStats bonus;
    // Slot i holds i, so slot 0 adds nothing and each later slot adds a different amount.
    for (std::size_t i = 0; i < vm::ExtraStats::KeyCount; ++i) {
        bonus[i] = static_cast<int>(i);
    }
    for (auto _ : state) {
        total.Add(bonus);
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_ExtraStatsAdd);

// The rolls and displays that address all keys by name.
void BM_ExtraStatsAllKeysByName(benchmark::State& state) {
    vm::ExtraStats bag;
    for (auto _ : state) {
        // Summing the values keeps the result of each look-up in use, so that the calls can't be
        // optimised away.
        int sum = 0;
        for (std::string_view key : vm::ExtraStats::VariableKeys) {
            sum += bag.GetVariable(key);
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ExtraStatsAllKeysByName);

void BM_WeightedTakeOne(benchmark::State& state) {
    std::vector<vm::RandomWeight<int>> entries;
    for (int i = 0; i < state.range(0); ++i) {
        // The first argument runs from 1 to 7 and starts over, so it is never zero: 5 entries get
        // 1 to 5, while 25 entries go round three times and end with 1 to 4.
        entries.emplace_back(1 + i % 7, i);
    }
    auto randomizer = vm::WeightedRandomizer<int>::From(entries);
    for (auto _ : state) {
        benchmark::DoNotOptimize(randomizer.TakeOne());
    }
}
BENCHMARK(BM_WeightedTakeOne)->Arg(5)->Arg(25);

} // namespace
