// Seams between layers: a provider is found while its installation lives and never after.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/ScopedService.h"

namespace qv {
namespace {

struct Greeter {
    virtual ~Greeter() = default;
    virtual std::string Greet() = 0;
};
// The counter that `destroyed` points to belongs to the caller and must outlive the object,
// because the destructor writes to it; null means nobody counts.
struct Named : Greeter {
    std::string name;
    int* destroyed = nullptr;
    explicit Named(std::string n, int* d = nullptr) : name(std::move(n)), destroyed(d) {}
    ~Named() override {
        if (destroyed) ++*destroyed;
    }
    std::string Greet() override { return name; }
};

// Turns a lookup into a string, with "-" for an empty slot, so no provider in these tests may be
// named "-".
std::string Current() {
    auto* g = ScopedService<Greeter>::Current();
    return g ? g->Greet() : "-";
}

TEST(ScopedService, AProviderIsFoundWhileItsInstallationLives) {
    EXPECT_EQ(Current(), "-");
    {
        Named a("a");
        // Declared after `a`, so the handle is destroyed first and the slot never points at a dead
        // provider.
        auto installed = ScopedService<Greeter>::Install(a);
        EXPECT_TRUE(installed);
        EXPECT_EQ(Current(), "a");
    }
    EXPECT_EQ(Current(), "-");
}

TEST(ScopedService, InstallationsStackAndLeaveInAnyOrder) {
    Named a("a"), b("b"), c("c");
    auto ia = ScopedService<Greeter>::Install(a);
    auto ib = ScopedService<Greeter>::Install(b);
    auto ic = ScopedService<Greeter>::Install(c);
    EXPECT_EQ(Current(), "c");
    ib.Reset();  // a provider in the middle leaves: the newest stays
    EXPECT_EQ(Current(), "c");
    ic.Reset();
    // `b` left earlier, so removing `c` falls back past it to `a`.
    EXPECT_EQ(Current(), "a");
    ia.Reset();
    ia.Reset();  // twice is harmless
    EXPECT_EQ(Current(), "-");
}

TEST(ScopedService, AMovedInstallationRemovesOnceAndAssigningOverRemovesTheOldOne) {
    Named a("a"), b("b");
    ServiceInstallation held;
    {
        auto installed = ScopedService<Greeter>::Install(a);
        // The duty to remove `a` moves to `held`; the emptied handle is then destroyed at the
        // closing brace.
        held = std::move(installed);
    }
    EXPECT_EQ(Current(), "a");  // the moved-from handle removed nothing
    // The right side runs first, so `b` is installed before the assignment drops `a`.
    held = ScopedService<Greeter>::Install(b);
    EXPECT_EQ(Current(), "b");
    held = ServiceInstallation();
    EXPECT_EQ(Current(), "-");
}

TEST(ScopedService, AnOwnedProviderLivesAsLongAsItsInstallation) {
    // Lives outside the block so that the provider's destructor can still write to it.
    int destroyed = 0;
    {
        // Passing a unique_ptr instead of a reference hands the provider to the installation,
        // which destroys it on leaving.
        auto installed = ScopedService<Greeter>::Install(std::make_unique<Named>("owned", &destroyed));
        EXPECT_EQ(Current(), "owned");
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(Current(), "-");
}

TEST(KeyedService, EachKeyHasItsOwnSlot) {
    enum class Net { A, B, C };
    using Nets = KeyedService<Net, Greeter>;
    Named a("a"), b("b");
    auto ia = Nets::Install(Net::A, a);
    {
        auto ib = Nets::Install(Net::B, b);
        EXPECT_EQ(Nets::Find(Net::B), &b);
    }
    EXPECT_EQ(Nets::Find(Net::A), &a);
    EXPECT_EQ(Nets::Find(Net::B), nullptr);
    // C never had a provider, whereas B had one that left; both read as null.
    EXPECT_EQ(Nets::Find(Net::C), nullptr);
}

}  // namespace
}  // namespace qv
