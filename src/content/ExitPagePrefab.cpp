/*
 * Assembles a confirm-exit page in code: a dimming panel, a card on it, and the card's texts,
 * picture and three buttons. The handler component goes on the panel after the widgets, so it can
 * be given the picture, and each click is then passed to it. The finished tree is localized,
 * hidden and handed back through that component.
 */
#include "content/ExitPagePrefab.h"

#include "localization/Localize.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "plugin/native/ExitGamePage.h"

namespace qv {

ExitGamePage& BuildExitGamePage(GameObject& canvasRoot) {
    const Color ink = Color::FromRGBA8(30, 36, 58);
    Image& dim = UI::CreatePanel(canvasRoot, "ExitGamePage", Color(0.02f, 0.03f, 0.08f, 0.8f));
    GameObject& page = dim.gameObject();
    Image& card =
        UI::CreateImage(page, "Card", Color(0.97f, 0.97f, 0.99f), {0, 0}, {900, 600}, UI::RoundedSprite());
    UI::CreateText(card.gameObject(), "Title", "Do you want to exit", 40, ink, TextAnchor::MiddleCenter,
                   {0, 250}, {820, 60});
    // The advertised game: its picture when it has loaded, else its colours and the product line.
    Image& picture = UI::CreateImage(card.gameObject(), "ExitTexture", Color::FromRGBA8(52, 108, 170),
                                     {0, 20}, {800, 360}, UI::RoundedSprite());
    UI::CreateText(picture.gameObject(), "Caption", "More Games", 44, Color::white(),
                   TextAnchor::MiddleCenter, {0, 22}, {760, 64})
        .fontStyle = FontStyle::Bold;
    UI::CreateText(picture.gameObject(), "Company", Application::companyName, 30, Color::white(),
                   TextAnchor::MiddleCenter, {0, -36}, {760, 48});
    // The buttons' top edge is at -230 + 40 = -190 and the picture's bottom edge at 20 - 180 =
    // -160, so 30 units stay free between them.
    Button& install = UI::CreateButton(card.gameObject(), "InstallButton", "Install", {0, -230}, {240, 80},
                                       Color::FromRGBA8(255, 206, 84));
    Button& stay = UI::CreateButton(card.gameObject(), "StayButton", "No", {-290, -230}, {220, 80});
    Button& quit = UI::CreateButton(card.gameObject(), "QuitButton", "Yes", {290, -230}, {220, 80},
                                    Color::FromRGBA8(232, 92, 80));
    auto& exit = page.AddComponent<ExitGamePage>();
    exit.exitTexture = &picture;
    // Each callback copies this Ref and tests get() before calling, so a click does nothing once
    // the page is gone.
    Ref<ExitGamePage> self(exit);
    install.onClick += [self] {
        if (auto* p = self.get()) p->openExitgameURL();
    };
    // An Image takes no clicks by itself, so a Button is added to make the picture act like
    // "Install".
    picture.gameObject().AddComponent<Button>().onClick += [self] {
        if (auto* p = self.get()) p->openExitgameURL();
    };
    stay.onClick += [self] {
        if (auto* p = self.get()) p->cancleQuit();
    };
    quit.onClick += [self] {
        if (auto* p = self.get()) p->onExitPage();
    };
    // The page's texts follow the chosen language (the company's name stays).
    Localization::LocalizeTree(page);
    page.SetActive(false);
    return exit;
}

}  // namespace qv
