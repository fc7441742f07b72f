#pragma once
// One page of the more-games slider; its download button opens the store page of the game on show.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace qv {

class RectTransform;

class SliderView_Item_vorlint : public Component {
public:
    Ref<RectTransform> MainView;  // the slider's view, set when the page is made

    void DownloadNow();
};

}  // namespace qv
