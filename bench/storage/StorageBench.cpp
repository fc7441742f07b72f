// Preference writes and reads against what they are built from: a small file written and fsynced, and a plain
// map lookup. Prints each preference figure as a ratio of its baseline, both measured in this run, in the
// same folder (so on the same file system). Then the latency of single calls: a set's p50 and p99 next to a
// bare fdatasync's (the target: a set's p99 at most half the fdatasync's, since a set only writes the log
// and the store's thread syncs it), and a set followed by a durable point, which returns after the sync.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/storage/PlayerPrefs.h"

namespace {

std::string gFolder;

void BM_PlayerPrefsSetInt(benchmark::State& state) {
    qv::PlayerPrefs::Open(gFolder + "/prefs");
    int i = 0;
    for (auto _ : state) qv::PlayerPrefs::SetInt("QuorvantaAvaliableCash", ++i);
    qv::PlayerPrefs::Close();
}

void BM_BaselineFileWriteFsync(benchmark::State& state) {
    const std::string path = gFolder + "/baseline.dat";
    const std::string payload = "QuorvantaAvaliableCash=123456";
    for (auto _ : state) {
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || ::write(fd, payload.data(), payload.size()) < 0 || ::fsync(fd) != 0) {
            state.SkipWithError("baseline write failed");
        }
        ::close(fd);
    }
}

void BM_PlayerPrefsGetInt(benchmark::State& state) {
    qv::PlayerPrefs::Open(gFolder + "/prefs");
    for (int k = 0; k < 64; ++k) qv::PlayerPrefs::SetInt("key" + std::to_string(k), k);
    const std::string key = "key42";
    for (auto _ : state) benchmark::DoNotOptimize(qv::PlayerPrefs::GetInt(key));
    qv::PlayerPrefs::Close();
}

void BM_BaselineMapLookup(benchmark::State& state) {
    std::unordered_map<std::string, int> map;
    for (int k = 0; k < 64; ++k) map["key" + std::to_string(k)] = k;
    const std::string key = "key42";
    for (auto _ : state) {
        auto it = map.find(key);
        benchmark::DoNotOptimize(it == map.end() ? 0 : it->second);
    }
}

BENCHMARK(BM_PlayerPrefsSetInt);
BENCHMARK(BM_BaselineFileWriteFsync);
BENCHMARK(BM_PlayerPrefsGetInt);
BENCHMARK(BM_BaselineMapLookup);

// Prints the usual table and keeps each run's time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        Ratio("PlayerPrefs::SetInt", "BM_PlayerPrefsSetInt", "file write+fsync", "BM_BaselineFileWriteFsync");
        Ratio("PlayerPrefs::GetInt", "BM_PlayerPrefsGetInt", "map lookup", "BM_BaselineMapLookup");
    }
    std::map<std::string, double> times;

private:
    void Ratio(const char* what, const std::string& name, const char* baseline, const std::string& base) {
        if (!times.count(name) || !times.count(base) || times[base] <= 0) return;
        std::printf("%-22s %10.1f ns   baseline %-18s %10.1f ns   ratio %.2f\n", what, times[name], baseline,
                    times[base], times[name] / times[base]);
    }
};

// ---- Latency of single calls ----

using LatencyClock = std::chrono::steady_clock;

struct Percentiles {
    double p50 = 0, p99 = 0;  // microseconds
};

Percentiles Of(std::vector<double> us) {
    std::sort(us.begin(), us.end());
    auto at = [&](double q) { return us[std::min(us.size() - 1, static_cast<size_t>(q * us.size()))]; };
    return {at(0.50), at(0.99)};
}

double Micros(LatencyClock::time_point from, LatencyClock::time_point to) {
    return std::chrono::duration<double, std::micro>(to - from).count();
}

// fdatasync of a small file just written to, the write itself left out of the time.
Percentiles BareFdatasync(int count) {
    const std::string path = gFolder + "/fdatasync.dat";
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return {};
    const std::string record = "QuorvantaAvaliableCash=123456;";
    std::vector<double> us;
    us.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        if (::pwrite(fd, record.data(), record.size(), static_cast<off_t>((i % 64) * record.size())) < 0)
            break;
        auto t0 = LatencyClock::now();
        if (::fdatasync(fd) != 0) break;
        us.push_back(Micros(t0, LatencyClock::now()));
    }
    ::close(fd);
    return us.empty() ? Percentiles{} : Of(std::move(us));
}

// Sets with the store's own background sync running (its default delay), as the game makes them: one key
// rewritten, and a few dozen keys in turn. With `durable`, every set is followed by a durable point and
// the pair is timed.
Percentiles PreferenceCalls(const std::string& folder, int count, bool durable) {
    qv::PlayerPrefs::Open(folder);
    for (int i = 0; i < 200; ++i) qv::PlayerPrefs::SetInt("warm" + std::to_string(i % 8), i);
    std::vector<double> us;
    us.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const std::string key = i % 2 ? "QuorvantaAvaliableCash" : "key" + std::to_string(i % 40);
        auto t0 = LatencyClock::now();
        qv::PlayerPrefs::SetInt(key, i);
        if (durable) qv::PlayerPrefs::DurablePoint();
        us.push_back(Micros(t0, LatencyClock::now()));
    }
    qv::PlayerPrefs::Close();
    return Of(std::move(us));
}

void PrintLatencies() {
    const Percentiles sync = BareFdatasync(2000);
    const Percentiles set = PreferenceCalls(gFolder + "/latency-set", 20000, false);
    const Percentiles durable = PreferenceCalls(gFolder + "/latency-durable", 1000, true);
    std::printf("\nlatency of single calls (microseconds), in %s\n", gFolder.c_str());
    std::printf("%-34s p50 %8.1f   p99 %8.1f\n", "bare fdatasync", sync.p50, sync.p99);
    std::printf("%-34s p50 %8.1f   p99 %8.1f\n", "PlayerPrefs::SetInt", set.p50, set.p99);
    std::printf("%-34s p50 %8.1f   p99 %8.1f\n", "SetInt + PlayerPrefs::DurablePoint", durable.p50,
                durable.p99);
    const double ratio = sync.p99 > 0 ? set.p99 / sync.p99 : 0;
    std::printf("set p99 / fdatasync p99 = %.3f (target at most 0.5: %s)\n", ratio,
                sync.p99 > 0 && ratio <= 0.5 ? "met" : "missed");
}

}  // namespace

int main(int argc, char** argv) {
    std::string pattern = (std::filesystem::temp_directory_path() / "qv-storage-bench-XXXXXX").string();
    if (const char* dir = getenv("QUORVANTA_BENCH_DIR"))
        pattern = std::string(dir) + "/qv-storage-bench-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    gFolder = buf.data();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    PrintLatencies();
    std::filesystem::remove_all(gFolder);
    return 0;
}
