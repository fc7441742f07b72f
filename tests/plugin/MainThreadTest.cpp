// The main-thread queue: pass order, entries dropped at start, the scaled pulse, and producers on other
// threads (also run under ThreadSanitizer).
#include <atomic>
#include <thread>

#include "PluginTestSupport.h"

namespace qv::test {
namespace {

// Queues closures through the static MainThread::Call and checks in what order, at what time and
// on which thread frames run them. Build creates the component and runs the frame that starts it,
// which also discards whatever was queued earlier, so a test queues after Build unless that loss
// is its subject. The tests then step frames by hand and read what the closures wrote through
// their captured references.
class MainThreadTest : public PluginTest {
protected:
    void Build() {
        GameObject& go = GameObject::Create("PluginManager");
        go.AddComponent<MainThread>();
        app->Frame();  // Start: the lists are renewed and the runner starts
    }
};

TEST_F(MainThreadTest, CallInfoEntriesRunBeforeFuncEntriesAndEachListKeepsItsOrder) {
    Build();
    std::vector<std::string> ran;
    MainThread::Call([&] { ran.push_back("f1"); });
    MainThread::Call(
        [&](std::any p) {
            ran.push_back(std::any_cast<std::string>(p));
            // Queued while a CallInfo runs: a Func waits for the CallInfo entries, a CallInfo runs this pass.
            MainThread::Call([&] { ran.push_back("f-from-c1"); });
            MainThread::Call([&](std::any q) { ran.push_back(std::any_cast<std::string>(q)); },
                             std::string("c-from-c1"));
        },
        std::string("c1"));
    MainThread::Call([&](std::any p) { ran.push_back(std::any_cast<std::string>(p)); }, std::string("c2"));
    MainThread::Call([&] { ran.push_back("f2"); });
    app->Frame();
    // c1 and c2 pass f1 because the CallInfo list is emptied first, including c-from-c1, which was
    // added while it was being drained. f-from-c1 joins the Func list behind f2 and still runs in
    // the same frame.
    EXPECT_EQ(ran, (std::vector<std::string>{"c1", "c2", "c-from-c1", "f1", "f2", "f-from-c1"}));
    EXPECT_EQ(MainThread::pendingCount(), 0u);
}

TEST_F(MainThreadTest, EntriesQueuedBeforeTheComponentStartsAreDropped) {
    int ran = 0;
    MainThread::Call([&] { ++ran; });
    MainThread::Call([&](std::any) { ++ran; }, 1);
    Build();
    app->Frames(3);
    EXPECT_EQ(ran, 0);
    MainThread::Call([&] { ++ran; });
    app->Frame();
    EXPECT_EQ(ran, 1);
}

TEST_F(MainThreadTest, AtTimeScaleZeroEntriesWaitUntilTheGameRunsAgain) {
    Build();
    int ran = 0;
    Time::timeScale = 0;
    MainThread::Call([&] { ++ran; });
    // Frames at scale zero add nothing to scaled time, so five seconds of them never bring the
    // next pulse.
    app->Run(5.0);
    EXPECT_EQ(ran, 0);
    Time::timeScale = 1;
    app->Frame();
    EXPECT_EQ(ran, 1);
}

TEST_F(MainThreadTest, AFailingEntryIsLoggedAndTheRestStillRun) {
    Build();
    LogCapture log;
    int ran = 0;
    // The throwing entry is queued first, so the second one runs only if the pass goes on after
    // the exception.
    MainThread::Call([] { throw std::runtime_error("boom"); });
    MainThread::Call([&] { ++ran; });
    app->Frame();
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(log.Contains("MainThread: queued call failed: boom", LogLevel::Error));
}

TEST_F(MainThreadTest, FourProducerThreadsAllArriveInTheirOwnOrderOnTheMainThread) {
    Build();
    constexpr int kThreads = 4, kEach = 2000;
    const auto mainId = std::this_thread::get_id();
    // Each producer has its own vector, but only closures run by the main thread write to it, and
    // total() reads it on that same thread, so no lock is needed.
    std::vector<std::vector<int>> seen(kThreads);
    std::atomic<int> offMain{0};
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t)
        producers.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                // Odd numbers go in as Func entries and even ones as CallInfo entries, so the
                // producers put both lists under contention.
                if (i % 2)
                    MainThread::Call([&, t, i] {
                        if (std::this_thread::get_id() != mainId) ++offMain;
                        seen[t].push_back(i);
                    });
                else
                    MainThread::Call(
                        [&, t](std::any p) {
                            if (std::this_thread::get_id() != mainId) ++offMain;
                            seen[t].push_back(std::any_cast<int>(p));
                        },
                        i);
            }
        });
    // The main thread drains while the producers are still queueing.
    auto total = [&] {
        size_t n = 0;
        for (auto& s : seen) n += s.size();
        return n;
    };
    // EXPECT rather than ASSERT: returning here would destroy joinable threads, which terminates
    // the process.
    EXPECT_TRUE(FramesUntil([&] { return total() == size_t(kThreads) * kEach; }));
    for (auto& p : producers) p.join();
    // One more frame lets an entry that was run twice show up as a size above 2000.
    app->Frame();
    EXPECT_EQ(offMain.load(), 0);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), size_t(kEach));
        // Each list keeps arrival order: odd and even entries of one producer each stay ascending.
        std::vector<int> odd, even;
        // The sequence as a whole need not ascend: 0, 2 and 4 may run before 1, since they wait in
        // the other list.
        for (int v : seen[t]) (v % 2 ? odd : even).push_back(v);
        EXPECT_TRUE(std::is_sorted(odd.begin(), odd.end()));
        EXPECT_TRUE(std::is_sorted(even.begin(), even.end()));
    }
}

}  // namespace
}  // namespace qv::test
