#pragma once
// A fresh headless app with a settable screen and helpers that tap user-interface objects through the
// input queue, as a finger would.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/ui/RectTransform.h"
#include "support/TestApp.h"

namespace qv::test {

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        Screen::SetResolution(1280, 720);
    }
    void TearDown() override {
        Input::Reset();
        Screen::SetResolution(1280, 720);
    }
    Scene& scene() { return app.engine().activeScene(); }
    void Press(Vector2 p) {
        Input::InjectMouseButton(0, true, p);
        app.Frame();
    }
    void Release(Vector2 p) {
        Input::InjectMouseButton(0, false, p);
        app.Frame();
    }
    void Tap(Vector2 p) {
        Press(p);
        Release(p);
    }
    void Tap(Component& c) {
        app.Frame();  // lay out what the test just built
        Tap(RectTransform::Of(c.gameObject()).screenCenter());
    }
    TestApp app;
};

}  // namespace qv::test
