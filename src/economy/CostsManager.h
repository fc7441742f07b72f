#pragma once
// The game's economy: the cash balance, the fixed vehicle catalogue, and the unlock and video records.
// No state of its own: every operation reads and writes the preference store, which is the only copy.
// Main thread only.
#include <array>
#include <string>
#include <vector>

#include "platform/core/Event.h"

class CostsManager {
public:
    static constexpr int VehicleCount = 22;
    // Length of the unlock record; an unlock when every slot is taken adds nothing.
    static constexpr int UnlockSlots = 50;

    static inline const std::string CashKey = "QuorvantaAvaliableCash";
    static inline const std::string UnlocksKey = "QuorvantaVehicleUnlocks";
    static inline const std::string VideosKey = "VideoUnlockers";

    // The catalogue; the cost and video tables are indexed by the position in CarNames.
    static const std::array<std::string, VehicleCount> CarNames;
    static const std::array<int, VehicleCount> CarCosts;
    static const std::array<int, VehicleCount> VideoCounts;

    // Raised after every AddCash.
    static inline qv::Event<> CoinHastoUpdate;

    static int GetAvaliableCash();
    // Adds (or, when negative, removes) cash. The balance saturates at the 32-bit bounds instead of wrapping.
    static void AddCash(int TempCash);
    // Removes the amount when the balance covers it; otherwise leaves the balance unchanged.
    static void DeductCash(int AmountToDeduce);
    // Cost in cash, -1 for a name not in the catalogue (names compare exactly, case-sensitive).
    static int GetVehiclesCost(const std::string& VehName);
    // True when the name is in the unlock record, and always for the free first vehicle.
    static bool IsVUnLocked(const std::string& vname);
    // Writes the name into the first free slot unless already unlocked; stores the record either way.
    static void UnLockVehicle(const std::string& vehiclename);
    // The unlock record as stored (UnlockSlots empty strings when absent).
    static std::vector<std::string> GetVlocks();
    // Remaining videos of the vehicle, -1 for a name not in the catalogue. Creates the video record.
    static int GetVideoCount(const std::string& VehName);
    // One video fewer (no lower bound); the record is stored back in full.
    static void DecVideoCount(const std::string& vname);

    // Catalogue index of the name, -1 when absent.
    static int CatalogueIndex(const std::string& name);

private:
    static std::vector<int> LoadVideoRecord();
};
