// Reading the packaged language table, and a language switch that re-texts a screen of 200 observed texts,
// next to setting the same 200 texts directly (the floor of any re-texting).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "localization/LanguageHandler.h"
#include "localization/TextReader.h"
#include "localization/UITextObserver.h"
#include "platform/app/HeadlessRunner.h"
#include "platform/core/GameObject.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/Resources.h"
#include "platform/ui/Text.h"

namespace {
using namespace qv;
// Parsing is timed alone, on text fetched beforehand. The other two benchmarks each build a
// Screen, which resets the process-wide language state, loads the table and gives every text an
// observer with a key from the first language. One then switches through LanguageHandler and
// leaves the re-texting to the observers; the other looks up each value and writes it itself. Both
// count texts as items, so their rates compare directly.
constexpr int kTexts = 200;

void BM_LoadLanguageTable(benchmark::State& state) {
    const std::string table = *Resources::LoadText("MultiLanguageData");
    for (auto _ : state) benchmark::DoNotOptimize(Localization::TextReader::Parse(table));
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(table.size()));
}
BENCHMARK(BM_LoadLanguageTable);

struct Screen {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "quorvanta-language-bench";
    // As a member it exists before the constructor body creates objects, and it is destroyed only
    // after the destructor body has closed the preferences.
    HeadlessRunner runner;
    std::vector<Text*> texts;
    std::vector<std::string> keys;
    Screen() {
        std::filesystem::create_directories(folder);
        PlayerPrefs::Open(folder.string());
        Localization::TextReader::Reset();
        LanguageHandler::ResetForNewProcess();
        LanguageHandler::isSceneLoading = false;
        Localization::TextReader::EnsureLoaded();
        const auto& english = Localization::TextReader::allLanguages.front().keyValuePair;
        for (const auto& [key, value] : english) keys.push_back(key);
        for (int i = 0; i < kTexts; ++i) {
            GameObject& object = GameObject::Create("Text" + std::to_string(i));
            Text& text = object.AddComponent<Text>();
            // Keys repeat when the table has fewer than 200: with 150 keys, text 150 gets keys[0]
            // again. The size is the divisor, so at least one key is needed.
            object.AddComponent<Localization::UITextObserver>().key =
                keys[static_cast<size_t>(i) % keys.size()];
            texts.push_back(&text);
        }
        // Runs one frame here so that the new components' first-frame work stays out of the timed
        // loop.
        runner.Frame();
    }
    ~Screen() {
        LanguageHandler::ResetForNewProcess();
        PlayerPrefs::Close();
        std::filesystem::remove_all(folder);
    }
};

void BM_SwitchLanguage200Observers(benchmark::State& state) {
    Screen screen;
    int language = 0;
    for (auto _ : state) {
        // Advances before use: with three languages the positions run 1, 2, 0, 1.
        language = (language + 1) % Localization::TextReader::numberOfLanguages;
        LanguageHandler::SetLanguageByPosition(language);
    }
    state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_SwitchLanguage200Observers);

void BM_Set200TextsDirectly(benchmark::State& state) {
    Screen screen;
    const auto& languages = Localization::TextReader::allLanguages;
    size_t language = 0;
    for (auto _ : state) {
        language = (language + 1) % languages.size();
        // Uses the same modulo as Screen, so each text gets the value of its own observer's key.
        for (int i = 0; i < kTexts; ++i)
            screen.texts[static_cast<size_t>(i)]->text =
                languages[language].ValueOfKey(screen.keys[static_cast<size_t>(i) % screen.keys.size()]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_Set200TextsDirectly);
}  // namespace
