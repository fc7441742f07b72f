#pragma once
// Draws every canvas over the 3D image (GL), from the same draw list that headless runs build.
#include <string>

#include "platform/render/QuadBatch.h"
#include "platform/ui/UIDrawList.h"

namespace qv {

class UIRenderer {
public:
    bool Initialize(GLSLDialect dialect, std::string* error) { return batch_.Initialize(dialect, error); }
    void Render(int width, int height);
    int drawCalls() const { return batch_.drawCalls(); }

private:
    QuadBatch batch_;
    UIDrawList list_;
};

}  // namespace qv
