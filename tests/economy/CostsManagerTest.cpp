/*
 * Checks the cash balance, the unlock slots and the video counts of CostsManager against a table
 * of 22 expected vehicles. The manager is used through static calls and keeps its data in
 * PlayerPrefs, so the tests also write stored records directly to set up a state and read them
 * back to see what was saved. They count on starting with nothing stored. Order inside a test
 * matters, since the first read of a video count creates its record.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "economy/AllVehicles.h"
#include "economy/CostsManager.h"
#include "platform/core/Log.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/PlayerPrefsX.h"
#include "support/TestApp.h"

using qv::PlayerPrefs;
using qv::PlayerPrefsX;

namespace {

class CostsManagerTest : public ::testing::Test {
protected:
    // The subscriber list is static and outlives a test, while a subscribed lambda may refer to
    // the test's locals. Clearing it keeps a later AddCash from reaching variables that are gone.
    void TearDown() override { CostsManager::CoinHastoUpdate.Clear(); }
    qv::test::TestApp app;
};

// Ties a name to two numbers: index is the position in CarNames and in the stored video counts,
// enumNumber is the enumerator's value. Toilet has index 21 but enumerator 17, which as an index
// would reach TrashBoxLarge.
struct CatalogueRow {
    int index;
    const char* name;
    int cost;
    int videos;
    AllVehicles value;
    int enumNumber;
};

// The catalogue as the game's design fixes it; the enumeration's numbers differ from TrashBoxLarge on.
const CatalogueRow kCatalogue[] = {
    {0, "WheelChair", 0, 0, AllVehicles::WheelChair, 0},
    {1, "DustBin", 300, 3, AllVehicles::DustBin, 1},
    {2, "BathTub", 5000, 5, AllVehicles::BathTub, 2},
    {3, "DashingCar", 10000, 8, AllVehicles::DashingCar, 3},
    {4, "GoKarting", 25000, 12, AllVehicles::GoKarting, 4},
    {5, "GrillBody", 30000, 5, AllVehicles::GrillBody, 5},
    {6, "JCB", 40000, 20, AllVehicles::JCB, 6},
    {7, "KidKart", 12000, 25, AllVehicles::KidKart, 7},
    {8, "MarketTrolly", 100000, 3, AllVehicles::MarketTrolly, 8},
    {9, "MonsterSkateBoard", 15000, 32, AllVehicles::MonsterSkateBoard, 9},
    {10, "OfficeChair", 300000, 5, AllVehicles::OfficeChair, 10},
    {11, "RodeBody", 2000, 42, AllVehicles::RodeBody, 11},
    {12, "RoundChair", 10000, 45, AllVehicles::RoundChair, 12},
    {13, "ShopTrolly", 600000, 5, AllVehicles::ShopTrolly, 13},
    {14, "SkateBoard", 700000, 52, AllVehicles::SkateBoard, 14},
    {15, "Stretcher", 3000, 5, AllVehicles::Stretcher, 15},
    {16, "Sofa", 7000, 60, AllVehicles::Sofa, 16},
    {17, "TrashBoxLarge", 1000000, 5, AllVehicles::TrashBoxLarge, 18},
    {18, "TrashCart", 1200000, 5, AllVehicles::TrashCart, 19},
    {19, "WoodenBody", 5000, 68, AllVehicles::WoodenBody, 20},
    {20, "Train", 25000, 70, AllVehicles::Train, 21},
    {21, "Toilet", 1000, 72, AllVehicles::Toilet, 17},
};

TEST_F(CostsManagerTest, FirstRunHasNoCashOnlyTheWheelChairAndCreatesTheVideoRecordOnFirstRead) {
    EXPECT_EQ(CostsManager::GetAvaliableCash(), 0);
    // The reader hands out 50 empty slots when nothing is stored, and the next check shows that it
    // does not write them.
    EXPECT_EQ(CostsManager::GetVlocks(), std::vector<std::string>(50, ""));
    EXPECT_FALSE(PlayerPrefs::HasKey("QuorvantaVehicleUnlocks"));
    for (const auto& row : kCatalogue)
        EXPECT_EQ(CostsManager::IsVUnLocked(row.name), row.index == 0) << row.name;

    // Has to stand before the GetVideoCount call below, which writes all 22 counts although only
    // one vehicle is asked for.
    EXPECT_FALSE(PlayerPrefs::HasKey("VideoUnlockers"));
    EXPECT_EQ(CostsManager::GetVideoCount("Toilet"), 72);
    std::vector<int> expected;
    for (const auto& row : kCatalogue) expected.push_back(row.videos);
    EXPECT_EQ(PlayerPrefsX::GetIntArray("VideoUnlockers"), expected);
}

TEST_F(CostsManagerTest, EveryVehicleIsLookedUpByItsCatalogueIndexNotItsEnumerationNumber) {
    // Stops the test on a size mismatch, because the loop indexes CarNames by row.index.
    ASSERT_EQ(CostsManager::CarNames.size(), std::size(kCatalogue));
    for (const auto& row : kCatalogue) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CostsManager::CarNames[row.index], row.name);
        EXPECT_EQ(static_cast<int>(row.value), row.enumNumber);
        EXPECT_EQ(CostsManager::GetVehiclesCost(row.name), row.cost);
        EXPECT_EQ(CostsManager::GetVideoCount(row.name), row.videos);
    }
    // A decrease touches the entry at the catalogue index only: TrashBoxLarge is 17 there, 18 as enumeration.
    CostsManager::DecVideoCount("TrashBoxLarge");
    auto counts = PlayerPrefsX::GetIntArray("VideoUnlockers");
    EXPECT_EQ(counts[17], 4);
    EXPECT_EQ(counts[18], 5);
    EXPECT_EQ(CostsManager::GetVideoCount("TrashCart"), 5);
}

TEST_F(CostsManagerTest, LookupsAreExactAndCaseSensitive) {
    // Wrong case, a blank at either end, an empty string and an unlisted name must all miss, and a
    // decrease must leave the stored counts alone.
    for (const char* name : {"wheelchair", "TOILET", "Jcb", "DustBin ", " Sofa", "", "Helicopter"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(CostsManager::GetVehiclesCost(name), -1);
        EXPECT_EQ(CostsManager::GetVideoCount(name), -1);
        EXPECT_FALSE(CostsManager::IsVUnLocked(name));
        auto before = PlayerPrefsX::GetIntArray("VideoUnlockers");
        CostsManager::DecVideoCount(name);
        EXPECT_EQ(PlayerPrefsX::GetIntArray("VideoUnlockers"), before);
    }
}

TEST_F(CostsManagerTest, DeductCashOnlyWhenTheBalanceCoversIt) {
    struct Case {
        int balance, amount, expected;
    };
    // An equal balance is enough (500 - 500 = 0), while an amount one too high is refused whole
    // and leaves 500. A negative amount adds: INT_MAX - 1 plus 5 stops at INT_MAX.
    for (auto c : {Case{500, 500, 0}, Case{500, 501, 500}, Case{0, 1, 0}, Case{500, 0, 500},
                   Case{1000, 300, 700}, Case{INT_MAX - 1, -5, INT_MAX}}) {
        SCOPED_TRACE(std::to_string(c.balance) + " - " + std::to_string(c.amount));
        PlayerPrefs::SetInt("QuorvantaAvaliableCash", c.balance);
        CostsManager::DeductCash(c.amount);
        EXPECT_EQ(CostsManager::GetAvaliableCash(), c.expected);
    }
}

TEST_F(CostsManagerTest, AddCashSaturatesAtTheIntegerBoundsInsteadOfWrapping) {
    struct Case {
        int balance, add, expected;
    };
    // INT_MAX - 10 plus 100 would pass the limit by 90 and stays at INT_MAX. INT_MAX plus INT_MIN
    // fits, so it gives the plain sum -1.
    for (auto c : {Case{0, 500, 500}, Case{100, -50, 50}, Case{INT_MAX - 10, 100, INT_MAX},
                   Case{INT_MAX, INT_MAX, INT_MAX}, Case{INT_MIN + 10, -100, INT_MIN},
                   Case{INT_MIN, INT_MIN, INT_MIN}, Case{INT_MAX, INT_MIN, -1}}) {
        SCOPED_TRACE(std::to_string(c.balance) + " + " + std::to_string(c.add));
        PlayerPrefs::SetInt("QuorvantaAvaliableCash", c.balance);
        CostsManager::AddCash(c.add);
        EXPECT_EQ(CostsManager::GetAvaliableCash(), c.expected);
        EXPECT_EQ(PlayerPrefs::GetInt("QuorvantaAvaliableCash"), c.expected);
    }
}

TEST_F(CostsManagerTest, AddCashNotifiesSubscribersAndWorksWithoutAny) {
    CostsManager::AddCash(250);
    EXPECT_EQ(CostsManager::GetAvaliableCash(), 250);

    int raised = 0, balanceSeen = -1;
    // The lambda writes to locals by reference, so it must be removed before they go; Remove takes
    // the id that Add returned. The balance it reads is already 250 + 100 = 350.
    auto id = CostsManager::CoinHastoUpdate.Add([&] {
        ++raised;
        balanceSeen = CostsManager::GetAvaliableCash();
    });
    CostsManager::AddCash(100);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(balanceSeen, 350);  // stored before the notification
    CostsManager::CoinHastoUpdate.Remove(id);
    CostsManager::AddCash(1);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(CostsManager::GetAvaliableCash(), 351);
}

// The third call repeats a stored name and takes no slot, so 50 - 2 = 48 stay empty and the
// success message appears twice.
TEST_F(CostsManagerTest, UnlocksFillSlotsInOrderAndNeverTwice) {
    qv::LogCapture log;
    CostsManager::UnLockVehicle("Sofa");
    CostsManager::UnLockVehicle("JCB");
    CostsManager::UnLockVehicle("Sofa");
    auto slots = CostsManager::GetVlocks();
    ASSERT_EQ(slots.size(), 50u);
    EXPECT_EQ(slots[0], "Sofa");
    EXPECT_EQ(slots[1], "JCB");
    EXPECT_EQ(std::count(slots.begin(), slots.end(), ""), 48);
    EXPECT_EQ(log.Count("Successfully saved."), 2);
    EXPECT_TRUE(CostsManager::IsVUnLocked("Sofa"));
    EXPECT_TRUE(CostsManager::IsVUnLocked("JCB"));
    EXPECT_FALSE(CostsManager::IsVUnLocked("sofa"));
}

// WheelChair counts as unlocked without holding a slot. Unlocking it still writes the record,
// which creates the key, but fills nothing and logs no success.
TEST_F(CostsManagerTest, UnlockingTheFreeVehicleStoresTheRecordUnchanged) {
    qv::LogCapture log;
    CostsManager::UnLockVehicle("WheelChair");
    EXPECT_TRUE(PlayerPrefs::HasKey("QuorvantaVehicleUnlocks"));
    EXPECT_EQ(PlayerPrefsX::GetStringArray("QuorvantaVehicleUnlocks"), std::vector<std::string>(50, ""));
    EXPECT_EQ(log.Count("Successfully saved."), 0);
}

TEST_F(CostsManagerTest, AFullRecordTakesNoFurtherUnlock) {
    std::vector<std::string> full;
    // Occupies all 50 slots, so none is empty for Toilet; the record must neither grow nor lose an
    // entry.
    for (int i = 0; i < 50; ++i) full.push_back("Prop" + std::to_string(i));
    PlayerPrefsX::SetStringArray("QuorvantaVehicleUnlocks", full);
    qv::LogCapture log;
    CostsManager::UnLockVehicle("Toilet");
    EXPECT_EQ(CostsManager::GetVlocks(), full);
    EXPECT_FALSE(CostsManager::IsVUnLocked("Toilet"));
    EXPECT_EQ(log.Count("Successfully saved."), 0);
}

// Counts are not clamped: WheelChair goes from 0 to -1, the same number that an unknown name
// returns. Toilet goes from 72 to 70 at its catalogue index 21.
TEST_F(CostsManagerTest, VideoCountsGoBelowZeroAndAreStored) {
    CostsManager::DecVideoCount("WheelChair");
    EXPECT_EQ(CostsManager::GetVideoCount("WheelChair"), -1);
    EXPECT_EQ(PlayerPrefsX::GetIntArray("VideoUnlockers")[0], -1);
    CostsManager::DecVideoCount("Toilet");
    CostsManager::DecVideoCount("Toilet");
    EXPECT_EQ(CostsManager::GetVideoCount("Toilet"), 70);
    EXPECT_EQ(PlayerPrefsX::GetIntArray("VideoUnlockers")[21], 70);
}

TEST_F(CostsManagerTest, AShortVideoRecordIsCompletedFromTheCatalogue) {
    // Only three entries exist. DustBin's stored 1 must win over the catalogue's 3, while Toilet
    // at index 21 is filled in as 72.
    PlayerPrefsX::SetIntArray("VideoUnlockers", {0, 1, 1});
    EXPECT_EQ(CostsManager::GetVideoCount("DustBin"), 1);
    EXPECT_EQ(CostsManager::GetVideoCount("Toilet"), 72);
    EXPECT_EQ(PlayerPrefsX::GetIntArray("VideoUnlockers").size(), 22u);
}

}  // namespace
