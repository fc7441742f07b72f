#pragma once
// Helpers for screen builders: make texts follow the chosen language, and make sure the language reader
// and handler exist (they live across scenes, so a scene started on its own still gets them).
#include <string>

#include "localization/UITextObserver.h"

namespace qv {
class Scene;
class Text;
class Button;
}  // namespace qv

namespace qv::Localization {

// The text's current content (its English text) becomes the observed key, when the language table holds
// it; a text the table lacks (a name, a symbol) keeps its content and a warning is logged. Null then.
UITextObserver* Localize(Text& text);
// The same for the label of a button made by the UI builders.
UITextObserver* Localize(Button& button);
// Creates the persistent "LanguageHandler" object (reader and handler) unless one exists already.
void EnsureLanguageObjects(Scene& scene);

}  // namespace qv::Localization
