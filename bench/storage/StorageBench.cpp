// Preference writes and reads against what they are built from: a small file written and fsynced, and a plain
// map lookup. Prints each preference figure as a ratio of its baseline, both measured in this run, in the
// same folder (so on the same file system).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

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
    std::filesystem::remove_all(gFolder);
    return 0;
}
