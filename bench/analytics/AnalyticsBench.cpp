// Analytics events kept by the game (one durable queue write each) next to a bare append of the same line
// to a file, in one run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/services/analytics/AnalyticsQueue.h"
#include "platform/storage/DataPath.h"

namespace {
namespace fs = std::filesystem;

// Each benchmark prepares its input once, times only its loop, then deletes the temp folder that
// Folder() creates on demand. The library may call a benchmark function several times while it
// settles the iteration count, so this cleanup keeps one call's lines out of the next.
fs::path Folder() {
    fs::path p = fs::temp_directory_path() / "quorvanta-analytics-bench";
    fs::create_directories(p);
    return p;
}

void BM_QueueAnalyticsEvent(benchmark::State& state) {
    qv::DataPath::SetPersistentDataPath(Folder().string());
    auto& queue = qv::analytics::AnalyticsQueue::Current();
    const nlohmann::json params = {{"eventValues", {{"Menu_Page", "Vorlint"}}}};
    for (auto _ : state) queue.Enqueue("appsflyer", "Menu_Page", params);
    state.SetItemsProcessed(state.iterations());
    // The queue is closed while its folder still exists; the next call asks Current() for it
    // again.
    qv::analytics::AnalyticsQueue::Close();
    fs::remove_all(Folder());
}
BENCHMARK(BM_QueueAnalyticsEvent);

void BM_BareAppendToAFile(benchmark::State& state) {
    fs::path file = Folder() / "events.jsonl";
    std::FILE* f = std::fopen(file.c_str(), "a");
    const std::string line = nlohmann::json{{"service", "appsflyer"},
                                            {"name", "Menu_Page"},
                                            {"params", {{"eventValues", {{"Menu_Page", "Vorlint"}}}}}}
                                 .dump() +
                             "\n";
    for (auto _ : state) {
        std::fwrite(line.data(), 1, line.size(), f);
        // Without a flush per line, stdio would gather many events into one write. The flush
        // reaches the operating system, not necessarily the disk.
        std::fflush(f);
    }
    std::fclose(f);
    state.SetItemsProcessed(state.iterations());
    fs::remove_all(Folder());
}
BENCHMARK(BM_BareAppendToAFile);
}  // namespace
