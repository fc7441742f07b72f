/*
 * Lays out one page per promoted game that is not installed and slides the row to the page on
 * show. Start builds the pages and starts a picture load for each; from then on ShowingItem is the
 * shared state, written by swipes in Update, by Arrow and by the menu handler. Update moves the
 * row towards that page and refreshes the label and dots when the number differs from
 * PreviousItem. delta.x has two uses: during a drag it is the last pointer movement, and after
 * release its size is the slide speed.
 */
#include "plugin/promotion/SliderView_Vorlint.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "plugin/promotion/HouseAdFiles.h"
#include "plugin/promotion/SliderMenuAdHandler.h"
#include "plugin/promotion/SliderView_Item_vorlint.h"

namespace qv {

void SliderView_Vorlint::Awake() {
    Instance = this;
}

void SliderView_Vorlint::OnDestroy() {
    if (Instance == this) Instance.reset();
}

void SliderView_Vorlint::OnEnable() {
    // Until a swipe sets another speed, the row slides at the top speed of 100 units a frame.
    delta.x = 100;
}

float SliderView_Vorlint::PageWidth() const {
    auto* canvas = CanvasScaler.get();
    return canvas ? canvas->referenceResolution.x : 1280.0f;
}

void SliderView_Vorlint::Start() {
    auto* content = Content.get();
    auto* handler = SliderMenuAdHandler::Instance.get();
    const float W = PageWidth();
    const auto saved = SliderMenuAdHandler::SavedList();
    for (int i = 0; i < static_cast<int>(saved.size()); ++i) {
        if (SliderMenuAdHandler::IsInstalled(saved[i])) continue;
        if (!ItemPrefab || !content) break;
        GameObject& page = ItemPrefab(content->gameObject());
        page.name = "Page" + std::to_string(items.size());
        if (auto* item = page.GetComponent<SliderView_Item_vorlint>()) item->MainView = ScrollView.get();
        page.transform().SetLocalScale(Vector3::one());
        RectTransform& rt = RectTransform::Of(page);
        // Pages side by side from the row's left edge, each one page wide.
        rt.SetAnchors({0, 0}, {0, 1});
        rt.pivot = {0.5f, 0.5f};
        rt.sizeDelta = {W, 0};
        // The pivot is the page's middle, hence the half page: with W at 1280, page 0 is centred
        // at 640 and page 1 at 1920.
        rt.anchoredPosition = {W * (static_cast<float>(items.size()) + 0.5f), 0};
        items.push_back(&rt);
        // Pictures and dots go by saved-list position, so each page records its own: with three
        // games saved and the second installed, pages 0 and 1 record 0 and 2.
        itemSavedIndex.push_back(i);
        if (handler && i < static_cast<int>(handler->Dots.size()))
            if (auto* dot = handler->Dots[i].get()) dot->gameObject().SetActive(true);
        StartCoroutine(LoadMenuAd(&page, i));
    }
    childCount = static_cast<int>(items.size());
    // The shown dots stand in one centred row, whichever games were left out.
    if (handler) {
        std::vector<RectTransform*> shown;
        for (auto& dot : handler->Dots)
            if (auto* d = dot.get(); d && d->gameObject().activeSelf())
                shown.push_back(&RectTransform::Of(d->gameObject()));
        const float spacing = 40.0f;
        // Three dots land at -40, 0 and 40, two at -20 and 20. With no dots the loop body does not
        // run, so the unsigned size minus one is not evaluated at zero.
        for (size_t k = 0; k < shown.size(); ++k)
            shown[k]->anchoredPosition.x =
                spacing * (static_cast<float>(k) - static_cast<float>(shown.size() - 1) / 2);
    }
    if (content) content->sizeDelta = {W * static_cast<float>(childCount), 0};
}

Routine SliderView_Vorlint::LoadMenuAd(Ref<GameObject> item, int i) {
    std::shared_ptr<Texture> texture = HouseAdFiles::LoadPicture(HouseAdFiles::SliderPicture(i));
    co_await NextFrame();
    // The page is resolved only after the awaited frame, since it may have been destroyed in
    // between.
    auto* page = item.get();
    // A missing or unreadable picture leaves the template's own.
    if (!texture || !page) co_return;
    const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
    if (auto* image = page->GetComponent<Image>())
        image->sprite =
            Sprite::Create(texture, Rect(0, 0, w, h), Vector2(std::floor(w / 2), std::floor(h / 2)));
}

int SliderView_Vorlint::Wrap(int page) const {
    // Without pages the remainder below would divide by zero. Adding childCount handles negative
    // numbers, whose remainder is negative in C++: with 3 pages, -1 becomes 2 and 3 becomes 0.
    if (childCount <= 0) return 0;
    return ((page % childCount) + childCount) % childCount;
}

void SliderView_Vorlint::Update() {
    const Vector2 pointer = Input::mousePosition();
    const Vector3 p{pointer.x, pointer.y, 0};
    if (Input::GetMouseButtonDown(0)) {
        lastPos = firstPos = p;
        isDragging = true;
    }
    if (Input::GetMouseButton(0) && isDragging) {
        delta = p - lastPos;
        lastPos = p;
    }
    if (Input::GetMouseButtonUp(0) && isDragging) {
        // Moving to the right brings back the previous page. The sign of the last movement
        // decides, however short the whole swipe was.
        if (delta.x > 0)
            ShowingItem = Wrap(ShowingItem - 1);
        else if (delta.x < 0)
            ShowingItem = Wrap(ShowingItem + 1);
        else {
            // The pointer rested before release, so the whole distance decides: on a screen 1080
            // pixels wide the limit is 270, and a drag of exactly 270 does not turn the page.
            const float dx = p.x - firstPos.x;
            const int quarterPixels = Screen::width / 4;  // whole pixels, as the screen reports them
            const float quarter = static_cast<float>(quarterPixels);
            if (dx > 0 && std::fabs(dx) > quarter)
                ShowingItem = Wrap(ShowingItem - 1);
            else if (dx < 0 && std::fabs(dx) > quarter)
                ShowingItem = Wrap(ShowingItem + 1);
            // A speed of zero would leave the row standing where the drag ended.
            delta.x = 50;
        }
        // The last movement becomes the slide speed: 12 is raised to 50, 60 stays, and 240 is cut
        // to 100. The sign no longer matters, as the slide below uses the absolute value.
        const float s = std::fabs(delta.x);
        if (s < 30)
            delta.x = 50;
        else if (s > 100)
            delta.x = 100;
        isDragging = false;
    }
    if (!isDragging) {
        if (auto* content = Content.get()) {
            const float target = -PageWidth() * static_cast<float>(ShowingItem);
            const float current = content->anchoredPosition.x;
            const float step = std::fabs(delta.x);
            float x = target;
            // Within one step of the target the row lands exactly on it and cannot swing past.
            // From 0 to -1280 at 100 a frame, twelve steps reach -1200 and the thirteenth lands.
            if (std::fabs(target - current) > step) x = current + (target > current ? step : -step);
            content->anchoredPosition = {x, 0};
        }
    }
    // PreviousItem starts at -1, so the first Update writes the label and dots even for page 0.
    if (ShowingItem != PreviousItem) {
        PreviousItem = ShowingItem;
        if (auto* label = PageText.get())
            label->text = std::to_string(ShowingItem + 1) + " / " + std::to_string(childCount);
        auto* handler = SliderMenuAdHandler::Instance.get();
        if (!handler) return;
        // The dot of the page on show is the one of its game's position in the saved list.
        const int checked = ShowingItem >= 0 && ShowingItem < static_cast<int>(itemSavedIndex.size())
                                ? itemSavedIndex[ShowingItem]
                                : ShowingItem;
        for (int k = 0; k < static_cast<int>(handler->Dots.size()); ++k)
            if (auto* dot = handler->Dots[k].get())
                dot->sprite = k == checked ? CheckedImage : UnCheckedImage;
    }
}

void SliderView_Vorlint::SnapTo(RectTransform& target) {
    // The layout is brought up to date first because the positions read below depend on it.
    Canvas::ForceUpdateCanvases();
    auto* content = Content.get();
    auto* view = ScrollView.get();
    if (!content || !view) return;
    const Transform& frame = view->transform();
    const float contentX = frame.InverseTransformPoint(content->transform().position()).x;
    const float targetX = frame.InverseTransformPoint(target.transform().position()).x;
    const int halfPixels = Screen::width / 2;
    content->anchoredPosition = {contentX - targetX - static_cast<float>(halfPixels), 0};
}

// Steps one page with wrap-around at both ends and leaves the sliding to Update. Any text other
// than "Left" or "Right" is ignored.
void SliderView_Vorlint::Arrow(const std::string& arrowType) {
    if (arrowType == "Left")
        ShowingItem = Wrap(ShowingItem - 1);
    else if (arrowType == "Right")
        ShowingItem = Wrap(ShowingItem + 1);
}

}  // namespace qv
