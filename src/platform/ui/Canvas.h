#pragma once
// The root of a user-interface tree drawn over the screen.
//
// Canvases draw in ascending sortingOrder (equal orders in creation order) and receive pointer events
// top-most first. The canvas scales its content from referenceResolution to the screen, blending width and
// height matching by matchWidthOrHeight (0 width, 1 height, logarithmically as the usual scaler does).
// A modal canvas (dialogs, full-screen ads) takes every pointer event that reaches it: nothing beneath it
// receives any while it is active, even where it draws nothing.
// A canvas under another canvas is laid out, drawn and hit-tested as part of the outer one (its own
// sortingOrder and modal flag then do not apply); a root canvas fills the screen whatever its Transform
// parent.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace qv {

class RectTransform;

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class Canvas : public Component {
public:
    int sortingOrder = 0;
    bool modal = false;
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1280, 720};
    float matchWidthOrHeight = 0.5f;
    float scaleFactor = 1.0f;  // used by ConstantPixelSize; computed otherwise

    // Screen pixels per canvas unit, as of the current screen size.
    float ComputeScaleFactor() const;
    // The canvas rectangle size in canvas units.
    Vector2 canvasSize() const;
    RectTransform& rectTransform() const;

    // Active and enabled root canvases, bottom-most first.
    static std::vector<Canvas*> SortedCanvases();
    // Lays out every canvas now (positions and rectangles become current).
    static void ForceUpdateCanvases();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    long long creationIndex() const { return creationIndex_; }

private:
    long long creationIndex_ = 0;
};

}  // namespace qv
