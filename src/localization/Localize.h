#pragma once
// Helpers for screen builders: make texts follow the chosen language, and make sure the language reader
// and handler exist (they live across scenes, so a scene started on its own still gets them).
#include <string>

#include "localization/Observer.h"
#include "localization/UITextObserver.h"

namespace qv {
class GameObject;
class Scene;
class Text;
class Text3D;
class Button;
}  // namespace qv

namespace qv::Localization {

// The text's current content (its English text) becomes the observed key, when the language table holds
// it; a text the table lacks (a name, a symbol) keeps its content and a warning is logged. Null then.
UITextObserver* Localize(Text& text);
// The same for the label of a button made by the UI builders.
UITextObserver* Localize(Button& button);
// Every text under `root` (inactive ones included) whose content is a key of the table follows the
// language and shrinks, when it must, to fit its box (down to two fifths of its size); the others (names,
// numbers, symbols) and those that have an observer already keep their content. For screen builders that
// write their texts in English and hand the finished screen over.
void LocalizeTree(GameObject& root);
// Every text under `root` (inactive ones included) that follows the language shrinks, when it must, to fit
// its box, as LocalizeTree's texts do: for screens that localize their texts one by one.
void ShrinkToFit(GameObject& root);
// Whether the table holds `key`.
bool HasKey(const std::string& key);
// A 3D text follows the language with the key `key` (its content when empty); as two lines (the
// observer's break at the middle word) when `twoLines` is set. Null when the table lacks the key.
Observer* Localize(Text3D& text, const std::string& key = "", bool twoLines = false);
// Creates the persistent "LanguageHandler" object (reader and handler) unless one exists already.
void EnsureLanguageObjects(Scene& scene);

}  // namespace qv::Localization
