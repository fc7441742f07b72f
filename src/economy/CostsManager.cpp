#include "economy/CostsManager.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/core/Log.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/PlayerPrefsX.h"

using qv::PlayerPrefs;
using qv::PlayerPrefsX;

const std::array<std::string, CostsManager::VehicleCount> CostsManager::CarNames = {
    "WheelChair",  "DustBin",  "BathTub",       "DashingCar",   "GoKarting",
    "GrillBody",   "JCB",      "KidKart",       "MarketTrolly", "MonsterSkateBoard",
    "OfficeChair", "RodeBody", "RoundChair",    "ShopTrolly",   "SkateBoard",
    "Stretcher",   "Sofa",     "TrashBoxLarge", "TrashCart",    "WoodenBody",
    "Train",       "Toilet"};

const std::array<int, CostsManager::VehicleCount> CostsManager::CarCosts = {
    0,    300,   5000,   10000,  25000, 30000, 40000,   12000,   100000, 15000, 300000,
    2000, 10000, 600000, 700000, 3000,  7000,  1000000, 1200000, 5000,   25000, 1000};

const std::array<int, CostsManager::VehicleCount> CostsManager::VideoCounts = {
    0, 3, 5, 8, 12, 5, 20, 25, 3, 32, 5, 42, 45, 5, 52, 5, 60, 5, 5, 68, 70, 72};

namespace {

int Saturate(std::int64_t v) {
    return static_cast<int>(
        std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

int CostsManager::CatalogueIndex(const std::string& name) {
    for (int i = 0; i < VehicleCount; ++i)
        if (CarNames[i] == name) return i;
    return -1;
}

int CostsManager::GetAvaliableCash() {
    return PlayerPrefs::GetInt(CashKey, 0);
}

void CostsManager::AddCash(int TempCash) {
    // A plain int sum would wrap a large balance negative; the balance stops at the bound instead.
    PlayerPrefs::SetInt(CashKey, Saturate(std::int64_t{GetAvaliableCash()} + TempCash));
    PlayerPrefs::DurablePoint();  // a reward or a purchase of cash must not be lost to a power cut
    if (CoinHastoUpdate.HasSubscribers()) CoinHastoUpdate.Invoke();
}

void CostsManager::DeductCash(int AmountToDeduce) {
    int balance = GetAvaliableCash();
    if (AmountToDeduce > balance) return;
    // A negative amount adds cash; saturate so that it cannot wrap either.
    PlayerPrefs::SetInt(CashKey, Saturate(std::int64_t{balance} - AmountToDeduce));
}

int CostsManager::GetVehiclesCost(const std::string& VehName) {
    int i = CatalogueIndex(VehName);
    return i < 0 ? -1 : CarCosts[i];
}

bool CostsManager::IsVUnLocked(const std::string& vname) {
    if (vname == CarNames[0]) return true;
    // An empty name matches the free slots, not a vehicle.
    if (vname.empty()) return false;
    auto slots = GetVlocks();
    return std::find(slots.begin(), slots.end(), vname) != slots.end();
}

void CostsManager::UnLockVehicle(const std::string& vehiclename) {
    auto slots = GetVlocks();
    // A record shorter than its fixed length (written by hand or by an old build) is padded, never cut.
    if (slots.size() < UnlockSlots) slots.resize(UnlockSlots);
    if (!IsVUnLocked(vehiclename)) {
        auto free = std::find(slots.begin(), slots.end(), std::string());
        if (free != slots.end()) {
            *free = vehiclename;
            qv::Debug::Log("Successfully saved.");
        }
    }
    PlayerPrefsX::SetStringArray(UnlocksKey, slots);
    PlayerPrefs::DurablePoint();  // the unlock, and the cash paid for it, survive a power cut
}

std::vector<std::string> CostsManager::GetVlocks() {
    return PlayerPrefsX::GetStringArray(UnlocksKey, "", UnlockSlots);
}

std::vector<int> CostsManager::LoadVideoRecord() {
    std::vector<int> counts = PlayerPrefsX::GetIntArray(VideosKey);
    // Absent (or not an integer array, or short of entries): complete it from the catalogue and store it,
    // so that every catalogue index has its entry.
    if (!PlayerPrefs::HasKey(VideosKey) || counts.size() < VideoCounts.size()) {
        for (size_t i = counts.size(); i < VideoCounts.size(); ++i) counts.push_back(VideoCounts[i]);
        PlayerPrefsX::SetIntArray(VideosKey, counts);
    }
    return counts;
}

int CostsManager::GetVideoCount(const std::string& VehName) {
    auto counts = LoadVideoRecord();
    int i = CatalogueIndex(VehName);
    return i < 0 ? -1 : counts[i];
}

void CostsManager::DecVideoCount(const std::string& vname) {
    auto counts = LoadVideoRecord();
    int i = CatalogueIndex(vname);
    if (i >= 0) counts[i] = Saturate(std::int64_t{counts[i]} - 1);
    PlayerPrefsX::SetIntArray(VideosKey, counts);
    PlayerPrefs::DurablePoint();  // a watched rewarded video counts even after a power cut
}
