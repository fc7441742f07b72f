#pragma once
// The paging view of the more-games slider: one page per promoted game that is not installed, paged by
// a swipe (its last movement, or a slow drag of more than a quarter of the screen) or by the arrows; the
// row slides to the page on show at 30 to 100 layout units a frame and the dots mark that page.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace qv {

class Canvas;
class GameObject;
class RectTransform;
class Sprite;
class Text;

class SliderView_Vorlint : public Component {
public:
    static inline Ref<SliderView_Vorlint> Instance;

    Ref<RectTransform> Content;
    Ref<RectTransform> ScrollView;
    // The page template: builds a page (an Image with a SliderView_Item_vorlint) under the given parent.
    std::function<GameObject&(GameObject& parent)> ItemPrefab;
    Ref<Canvas> CanvasScaler;

    int childCount = 3;
    std::vector<Ref<RectTransform>> items;
    // The saved-list position of each page's game (a page skips the installed games).
    std::vector<int> itemSavedIndex;
    int ShowingItem = 0;
    bool isDragging = false;
    Vector3 delta{0, 0, 0};
    Vector3 lastPos{0, 0, 0};
    Vector3 firstPos{0, 0, 0};
    std::shared_ptr<Sprite> CheckedImage;
    std::shared_ptr<Sprite> UnCheckedImage;
    int PreviousItem = -1;
    // Optional: reads "page / pages" for the page on show.
    Ref<Text> PageText;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    Routine LoadMenuAd(Ref<GameObject> item, int i);
    void SnapTo(RectTransform& target);
    void Arrow(const std::string& arrowType);
    // W: the width of one page in layout units.
    float PageWidth() const;

private:
    int Wrap(int page) const;
};

}  // namespace qv
