/*
 * Turns a base document into the configuration record and keeps start-up going when no document
 * can be used. LoadServerData drives the rest: it tries the server when online, falls back to the
 * packaged copy, waits a frame, applies the fixed ad policy and then notifies the PluginManager.
 * Server and packaged text both pass through ParseBaseData, and a document replaces BaseData only
 * once it has been parsed in full.
 */
#include "plugin/core/ServerDataHandler.h"

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/storage/BoundedJson.h"
#include "platform/storage/Resources.h"
#include "plugin/core/PluginManager.h"

namespace qv {

std::optional<BaseData> ServerDataHandler::ParseBaseData(const std::string& text, std::string* error) {
    try {
        nlohmann::json j = BoundedJson::Parse(text);
        if (j.is_discarded()) {
            if (error) *error = "the document is not JSON, or is past the size or nesting bound";
            return std::nullopt;
        }
        if (!j.is_object()) {
            if (error) *error = "the document is not a JSON object";
            return std::nullopt;
        }
        // The qv:: prefix is needed because plain BaseData names the member inside this class.
        // Starting from a fresh record is what gives absent keys their default values.
        qv::BaseData data;
        from_json(j, data);
        return data;
    } catch (const nlohmann::json::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

void ServerDataHandler::ApplyFixedAdPolicy(qv::BaseData& data) {
    data.InterstitialAdsShowingType = ADSHOWINGTYPE::BACKUP_ROTATIONAL;
    data.RewardedAdsShowingType = ADSHOWINGTYPE::BACKUP_ROTATIONAL;
    data.BackupRotationalInterstitialAdsCount = 2;
    data.BackupRotationalRewardedAdsCount = 2;
    data.InterstitialAds = std::vector<ADS>(4, ADS::ADMOB);
    data.RewardVideoAds = std::vector<ADS>(4, ADS::ADMOB);
    data.isBannerAdAvailable = true;
    data.isMiniBannerAdAvailable = true;
    data.isAdaptiveBannerAdAvailable = true;
}

bool ServerDataHandler::LoadPackagedBaseData() {
    auto text = Resources::LoadText(BaseDataFileName);
    if (!text) {
        Debug::LogError("Cannot read the packaged base document \"" + BaseDataFileName + ".txt\"");
        return false;
    }
    std::string error;
    auto parsed = ParseBaseData(*text, &error);
    if (!parsed) {
        Debug::LogError("The packaged base document \"" + BaseDataFileName + ".txt\" is not valid: " + error);
        return false;
    }
    BaseData = std::move(*parsed);
    return true;
}

Routine ServerDataHandler::LoadServerData() {
    // The component can be destroyed while the coroutine is suspended, so the token is taken first
    // and tested after each co_await, before any member is touched.
    auto life = lifeToken();
    PluginManager* pm = PluginManager::Instance.get();
    if (pm && pm->isInternetAvailable) {
        std::shared_ptr<HttpRequest> request = HttpClient::Default().Get(pm->BaseDataURL);
        co_await request;
        if (!life->alive) co_return;
        // An error answer or a body that is not a base document is no more usable than no answer: both
        // fall back to the packaged copy, so that start-up always goes on.
        std::optional<qv::BaseData> loaded;
        if (request->isNetworkError()) {
            Debug::LogWarning("Base document not reachable (" + request->error() +
                              "); using the packaged copy");
        } else if (request->isHttpError()) {
            Debug::LogError("Base document answered " + std::to_string(request->responseCode()) +
                            "; using the packaged copy");
        } else {
            std::string error;
            loaded = ParseBaseData(request->text(), &error);
            if (!loaded)
                Debug::LogError("Base document is not valid (" + error + "); using the packaged copy");
        }
        if (loaded)
            BaseData = std::move(*loaded);
        else
            LoadPackagedBaseData();
    } else {
        // A failed read does not stop the sequence: BaseData keeps the values it had and the steps
        // below still run.
        LoadPackagedBaseData();
    }
    co_await NextFrame();
    if (!life->alive) co_return;
    // Must follow the load, since replacing BaseData would undo the policy, and must precede the
    // notification, so that the manager finds the final ad lists.
    ApplyFixedAdPolicy(BaseData);
    isInitilized = true;
    // Looked up again because the manager found at the start may have gone during the waits.
    if (auto* manager = PluginManager::Instance.get()) manager->OnServerDataLoaded();
}

}  // namespace qv
