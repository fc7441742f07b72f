#pragma once
// A text label of the user interface: UTF-8, several lines ('\n'), wrapped at the rectangle's width
// unless horizontalOverflow says otherwise, aligned by `alignment`. With resizeTextForBestFit the size
// shrinks (down to resizeTextMinSize) until the text fits. Texts are not raycast targets by default, so a
// label never hides the button it sits on.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/TextAnchor.h"

namespace qv {

class Texture;

class Text : public Graphic {
public:
    Text() {
        color = Color::black();
        raycastTarget = false;
    }
    std::string text;
    std::shared_ptr<Font> font;  // null: the default font
    int fontSize = 24;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1.0f;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;

    // The size a layout would need for the text in canvas units (without wrapping for the width).
    float preferredWidth();
    float preferredHeight();
    // The lines as laid out in the current rectangle at the current (or best-fit) size.
    std::vector<std::string> Lines();
    int effectiveFontSize();

    void Draw(UIDrawList& list, Color tint) override;

private:
    std::shared_ptr<Font> ResolvedFont() const;
    std::shared_ptr<Texture> cache_;
    std::string cacheKey_;
};

}  // namespace qv
