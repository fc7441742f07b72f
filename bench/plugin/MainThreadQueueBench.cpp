// The main-thread queue under load: four producer threads queue entries while the main thread drains,
// in ns per entry, next to a bare queue (one mutex, one vector swapped out by the consumer) measured in
// the same run. The two lists of the real queue and its one-by-one removal cost something; this shows
// how much.
#include <benchmark/benchmark.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "plugin/core/MainThread.h"

namespace {

constexpr int kProducers = 4;
constexpr int kPerProducer = 20000;

template <class Enqueue, class Drain>
void RunLoad(benchmark::State& state, Enqueue enqueue, Drain drain) {
    std::atomic<long long> ran{0};
    for (auto _ : state) {
        ran = 0;
        std::atomic<int> go{0};
        std::vector<std::thread> producers;
        for (int p = 0; p < kProducers; ++p)
            producers.emplace_back([&] {
                while (!go.load()) std::this_thread::yield();
                for (int i = 0; i < kPerProducer; ++i)
                    enqueue([&ran] { ran.fetch_add(1, std::memory_order_relaxed); });
            });
        go = 1;
        const long long total = static_cast<long long>(kProducers) * kPerProducer;
        while (ran.load(std::memory_order_relaxed) < total) drain();
        for (auto& t : producers) t.join();
    }
    state.SetItemsProcessed(state.iterations() * kProducers * kPerProducer);
    state.counters["ns_per_entry"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kProducers * kPerProducer,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_MainThreadQueue(benchmark::State& state) {
    RunLoad(
        state, [](qv::MainThread::Func f) { qv::MainThread::Call(std::move(f)); },
        [] { qv::MainThread::RunPass(); });
}
BENCHMARK(BM_MainThreadQueue)->UseRealTime()->Unit(benchmark::kMillisecond);

// The baseline: producers append under one mutex; the consumer swaps the whole vector out and runs it.
struct BareQueue {
    std::mutex lock;
    std::vector<std::function<void()>> items;
    std::vector<std::function<void()>> draining;
};
BareQueue bare;

void BM_BareMutexVectorQueue(benchmark::State& state) {
    RunLoad(
        state,
        [](std::function<void()> f) {
            std::lock_guard g(bare.lock);
            bare.items.push_back(std::move(f));
        },
        [] {
            {
                std::lock_guard g(bare.lock);
                bare.draining.swap(bare.items);
            }
            for (auto& f : bare.draining) f();
            bare.draining.clear();
        });
}
BENCHMARK(BM_BareMutexVectorQueue)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
