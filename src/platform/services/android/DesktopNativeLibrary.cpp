/*
 * Does on the desktop what an Android library does for the game: toasts, a spinner, dialogs,
 * sharing, web pages and local notifications. Call matches a method by name and arguments and
 * changes one shared State under its mutex. The overlay component reads that State each frame: it
 * times the toasts, shows due notifications, passes keys to the dialog and redraws when the
 * revision has moved. Dialog answers go through EngineMessages to the receiver that the game
 * named. Notifications are also kept in a JSON file, so they outlast a restart.
 */
#include "platform/services/android/DesktopNativeLibrary.h"

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/net/UrlEscape.h"
#include "platform/services/android/EngineMessages.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataPath.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"

extern char** environ;

namespace qv::android {
namespace {

constexpr float kToastSeconds = 2.0f;

// The due time is an absolute wall-clock time in milliseconds, so it keeps its meaning after a
// restart.
struct Notification {
    int id = 0;
    long long dueUnixMs = 0;
    std::string title, message;
};

// What the library shows and keeps; one library per app, as on a phone.
struct State {
    // Helpers that take a State& expect the caller to hold this mutex. It is not recursive, so the
    // public functions that lock it must not be called while it is held.
    std::mutex mutex;
    std::string receiver = "PluginManager";
    std::optional<DesktopNativeLibrary::Dialog> dialog;
    std::deque<std::string> toastQueue;
    // Records each message as soon as it is asked for, even while it still waits in toastQueue;
    // only Reset empties it.
    std::vector<std::string> toastsShown;
    std::optional<std::string> visibleToast;
    float toastLeft = 0;
    bool loading = false;
    std::string loadingTitle, loadingMessage;
    bool iconHidden = false;
    bool webViewShown = false;
    std::string webViewAddress;
    std::vector<Notification> notifications;
    bool notificationsLoaded = false;
    int revision = 0;  // bumped on every change the overlay draws
    // Frames in which a dialog opened and closed: the back key of that frame belongs to what opened or
    // closed it, not to the dialog or to the game.
    long long dialogOpenedFrame = -1, dialogClosedFrame = -1;
};

State& S() {
    static State s;
    return s;
}

long long NowUnixMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string NotificationsFile() {
    return DataPath::persistentDataPath() + "/native_notifications.json";
}

void LoadNotifications(State& s) {
    if (s.notificationsLoaded) return;
    // Set before reading, so a missing or unreadable file is not tried again on every frame. From
    // here on the list in memory is the one that counts, until Reset.
    s.notificationsLoaded = true;
    s.notifications.clear();
    auto text = AtomicFile::ReadFile(NotificationsFile());
    if (!text) return;
    auto j = nlohmann::json::parse(*text, nullptr, false, true);
    if (!j.is_array()) return;
    for (const auto& n : j) {
        // Entries without an integer id are skipped. A missing due time reads as 0, which is long
        // past, so that notification is shown at the next check.
        if (!n.is_object() || !n.value("id", nlohmann::json()).is_number_integer()) continue;
        s.notifications.push_back({n.value("id", 0), n.value("due", 0LL), n.value("title", std::string()),
                                   n.value("message", std::string())});
    }
}

// Rewrites the whole file from memory, so the list must have been loaded first. A failed write is
// logged and the list in memory stays in use.
void SaveNotifications(const State& s) {
    nlohmann::json j = nlohmann::json::array();
    for (const auto& n : s.notifications)
        j.push_back({{"id", n.id}, {"due", n.dueUnixMs}, {"title", n.title}, {"message", n.message}});
    if (!AtomicFile::Write(NotificationsFile(), j.dump(2)))
        Debug::LogWarning("Local notifications could not be kept in the data folder");
}

// Shows one notification through the desktop's notification service, or logs it where there is none.
void Notify(const Notification& n) {
    Debug::Log("[notification] " + n.title + ": " + n.message);
    std::string notifier = Settings::GetString("NativeLibrary.notifier", "notify-send");
    // The notifier reaches the desktop through the session bus; without its address the log line
    // above is all there is.
    if (notifier.empty() || !std::getenv("DBUS_SESSION_BUS_ADDRESS")) return;
    std::string app = "--app-name=" + Application::productName;
    // argv needs writable char pointers, hence the local copies. Each text is an argument of its
    // own, so no shell interprets quotes or spaces in it.
    std::string title = n.title, message = n.message;
    std::vector<char*> argv = {notifier.data(), app.data(), title.data(), message.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, notifier.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return;
    // Waiting for the child keeps it from staying behind as a zombie, and a thread of its own
    // keeps that wait out of the frame.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
}

// Shows the notifications whose time has come and forgets them.
void ShowDueNotifications(State& s) {
    // Only the overlay's Update calls this, so notifications that fell due while the game was
    // closed appear together once the overlay runs again.
    LoadNotifications(s);
    long long now = NowUnixMs();
    std::vector<Notification> due;
    // With now at 1000, entries due at 900 and 1000 are moved to `due` and one at 1001 stays.
    std::erase_if(s.notifications, [&](const Notification& n) {
        if (n.dueUnixMs > now) return false;
        due.push_back(n);
        return true;
    });
    // On most frames nothing is due, and the file is left alone.
    if (due.empty()) return;
    // Saved before showing, so a crash in between does not bring the same notifications back at
    // the next start.
    SaveNotifications(s);
    for (const auto& n : due) Notify(n);
}

bool IsInstalled(const std::string& package) {
    auto list = Settings::Get("NativeLibrary.installedApps");
    // The built-in list applies only when the setting is missing or is not an array; an empty
    // array means that no app is installed.
    if (!list || !list->is_array()) {
        static const char* defaults[] = {"com.facebook.katana", "com.twitter.android", "com.whatsapp",
                                         "com.instagram.android"};
        for (const char* p : defaults)
            if (package == p) return true;
        return false;
    }
    for (const auto& entry : *list)
        if (entry.is_string() && entry.get<std::string>() == package) return true;
    return false;
}

// The web page through which a share to `package` is made on a desktop.
std::string SharePage(const std::string& package, const std::string& text) {
    if (package == "com.facebook.katana")
        return "https://www.facebook.com/sharer/sharer.php?u=" + UrlEscape(text);
    if (package == "com.twitter.android") return "https://twitter.com/intent/tweet?text=" + UrlEscape(text);
    if (package == "com.whatsapp") return "https://wa.me/?text=" + UrlEscape(text);
    // This page takes no text, so the text to share is dropped.
    if (package == "com.instagram.android") return "https://www.instagram.com/";
    // nativeShare treats an empty page as an app that was not found, even if the setting lists the
    // package.
    return "";
}

void Answer(State& s, const std::string& method, const std::string& argument) {
    EngineMessages::Send(s.receiver, method, argument);
}

// Only queues the message; the overlay's Update makes it visible when its turn comes. The caller
// must hold the mutex.
void ShowToastLocked(State& s, const std::string& msg) {
    Debug::Log("[native toast] " + msg);
    s.toastsShown.push_back(msg);
    s.toastQueue.push_back(msg);
    ++s.revision;
}

void EnsureOverlay();

// The library's drawing in the game window: above every game canvas and ad.
class NativeLibraryOverlay : public Component {
public:
    static constexpr int kSortingOrder = 31000;

    void Awake() override {
        GameObject& root = gameObject();
        RectTransform::Of(root);
        Canvas& canvas = root.AddComponent<Canvas>();
        canvas.sortingOrder = kSortingOrder;
        canvas.scaleMode = CanvasScaleMode::ConstantPixelSize;
        canvas.scaleFactor = 1.0f;

        // The toast: a dark pill in the lower third of the screen, as the system draws it (above the game's
        // own toast panel, which slides up from the bottom edge).
        Image& toast = UI::CreateImage(root, "NativeToast", Color(0.20f, 0.20f, 0.21f, 0.92f), {0, 230},
                                       {520, 64}, UI::RoundedSprite());
        // Anchored to the middle of the bottom edge, so the offset of 230 counts upwards from
        // there.
        RectTransform::Of(toast.gameObject()).SetAnchors({0.5f, 0}, {0.5f, 0});
        // Touches pass through the toast to the game below.
        toast.raycastTarget = false;
        toastText_ = &UI::CreateText(toast.gameObject(), "Text", "", 22, Color(0.96f, 0.96f, 0.96f));
        RectTransform::Of(toastText_->gameObject()).Stretch(16, 16, 4, 4);
        toast_ = &toast.gameObject();

        // The spinner and the dialogs dim the game and hold every touch.
        Image& dim = UI::CreatePanel(root, "NativeModal", Color(0, 0, 0, 0.55f));
        // Parent of both the spinner and the dialog card, so switching it off hides the two
        // together.
        modal_ = &dim.gameObject();
        Image& spinnerCard = UI::CreateImage(dim.gameObject(), "Loading", Color(0.98f, 0.98f, 0.98f), {0, 0},
                                             {440, 130}, UI::RoundedSprite());
        spinner_ = &spinnerCard.gameObject();
        // A coloured circle of 56 with a card-coloured one of 38 on top leaves a ring (56 - 38) /
        // 2 = 9 wide.
        Image& ring = UI::CreateImage(spinnerCard.gameObject(), "Spinner", Color(0.0f, 0.59f, 0.53f),
                                      {-160, 0}, {56, 56}, UI::CircleSprite());
        UI::CreateImage(ring.gameObject(), "Hole", Color(0.98f, 0.98f, 0.98f), {0, 0}, {38, 38},
                        UI::CircleSprite());
        // A card-coloured square centred at (14, 14) covers 2 to 26 on both axes and cuts the ring
        // open in one quarter. Without that gap the turning could not be seen.
        Image& gap =
            UI::CreateImage(ring.gameObject(), "Gap", Color(0.98f, 0.98f, 0.98f), {14, 14}, {24, 24});
        gap.raycastTarget = false;
        ring_ = &ring.gameObject();
        loadingTitle_ = &UI::CreateText(spinnerCard.gameObject(), "Title", "", 26, Color(0.13f, 0.13f, 0.13f),
                                        TextAnchor::MiddleLeft, {50, 20}, {300, 40});
        loadingMessage_ =
            &UI::CreateText(spinnerCard.gameObject(), "Message", "", 22, Color(0.4f, 0.4f, 0.4f),
                            TextAnchor::MiddleLeft, {50, -20}, {300, 36});

        Image& card = UI::CreateImage(dim.gameObject(), "Dialog", Color(0.98f, 0.98f, 0.98f), {0, 0},
                                      {620, 300}, UI::RoundedSprite());
        dialog_ = &card.gameObject();
        title_ = &UI::CreateText(card.gameObject(), "Title", "", 30, Color(0.13f, 0.13f, 0.13f),
                                 TextAnchor::MiddleLeft, {0, 105}, {560, 50});
        message_ = &UI::CreateText(card.gameObject(), "Message", "", 24, Color(0.33f, 0.33f, 0.33f),
                                   TextAnchor::UpperLeft, {0, 30}, {560, 80});
        Image& field =
            UI::CreateImage(card.gameObject(), "Field", Color(0.93f, 0.93f, 0.94f), {0, -35}, {560, 56});
        field_ = &field.gameObject();
        Image& underline =
            UI::CreateImage(field.gameObject(), "Underline", Color(0.0f, 0.59f, 0.53f), {0, -27}, {560, 3});
        underline.raycastTarget = false;
        fieldText_ = &UI::CreateText(field.gameObject(), "Text", "", 26, Color(0.1f, 0.1f, 0.1f),
                                     TextAnchor::MiddleLeft, {0, 0}, {530, 50});
        Color accent(0.0f, 0.59f, 0.53f);
        // Both buttons have the card's own colour, so only their labels stand out.
        no_ = &UI::CreateButton(card.gameObject(), "NoButton", "", {50, -110}, {220, 60},
                                Color(0.98f, 0.98f, 0.98f));
        yes_ = &UI::CreateButton(card.gameObject(), "YesButton", "", {215, -110}, {180, 60},
                                 Color(0.98f, 0.98f, 0.98f));
        for (Button* b : {no_.get(), yes_.get()})
            if (auto* label = b->GetComponentInChildren<Text>(true)) {
                label->color = accent;
                label->fontSize = 24;
                label->fontStyle = FontStyle::Bold;
            }
        // Clicks and keys both end in AnswerDialog, so a dialog closes and reports in the same way
        // whichever is used.
        no_->onClick += [] { DesktopNativeLibrary::AnswerDialog(false); };
        yes_->onClick += [] { DesktopNativeLibrary::AnswerDialog(true); };
        // The revision starts at 0 and only rises, so -1 makes the first Redraw draw whatever the
        // State already holds.
        drawn_ = -1;
    }

    void Update() override {
        // Has to run before the mutex is taken: a handler that calls back into the library would
        // otherwise lock it a second time.
        EngineMessages::DeliverPending();
        State& s = S();
        {
            std::lock_guard lock(s.mutex);
            // The toast runs on real time: a paused game still sees it go.
            if (s.visibleToast) {
                s.toastLeft -= Time::unscaledDeltaTime;
                if (s.toastLeft <= 0) {
                    s.visibleToast.reset();
                    ++s.revision;
                }
            }
            // The next toast starts in the frame in which the last one ends. Each gets its full
            // time, so three messages sent at once take about six seconds.
            if (!s.visibleToast && !s.toastQueue.empty()) {
                s.visibleToast = s.toastQueue.front();
                s.toastQueue.pop_front();
                s.toastLeft = kToastSeconds;
                ++s.revision;
            }
            ShowDueNotifications(s);
        }
        // The mutex is free again here, as TypeIntoDialog and AnswerDialog lock it themselves.
        if (s.dialog) {
            // Typing, backspace, paste and Enter reach the form; Enter presses yes, the back key no.
            std::string typed = Input::inputString();
            if (s.dialog->promo) {
                // The newline is left out because it means yes; backspaces stay in and are handled
                // by TypeIntoDialog.
                std::string edit;
                for (char c : typed)
                    if (c != '\n') edit += c;
                if (!edit.empty()) DesktopNativeLibrary::TypeIntoDialog(edit);
            }
            // Comes after the typing, so "ab" and Enter in one frame send "ab" with the answer.
            // Escape is ignored in the frame that opened the dialog, since the same press may have
            // opened it.
            if (typed.find('\n') != std::string::npos) {
                DesktopNativeLibrary::AnswerDialog(true);
            } else if (Input::GetKeyDown(KeyCode::Escape) && s.dialogOpenedFrame != Time::frameCount) {
                DesktopNativeLibrary::AnswerDialog(false);
            }
        }
        // One turn a second: a quarter of a second in, the angle is -90 degrees. Taking the
        // remainder before the cast to float keeps the motion smooth after hours of play.
        if (ring_)
            ring_->transform().SetLocalEulerAngles(
                {0, 0, -360.0f * static_cast<float>(std::fmod(Time::unscaledTime, 1.0))});
        // Has to come before the caret, because it writes the plain typed text into the same
        // field.
        Redraw();
        // Blinking caret in the form's field.
        if (s.dialog && s.dialog->promo && fieldText_) {
            // The caret shows in the first half of each second: "AB" alternates between "AB|" and
            // "AB". An empty field alternates between "|" and a space.
            bool caret = std::fmod(Time::unscaledTime, 1.0) < 0.5;
            fieldText_->text =
                (s.dialog->typed.empty() && !caret ? std::string(" ") : s.dialog->typed) + (caret ? "|" : "");
        }
    }

private:
    void Redraw() {
        State& s = S();
        std::lock_guard lock(s.mutex);
        // A change to State that does not bump the revision stays off the screen until something
        // else bumps it.
        if (drawn_ == s.revision) return;
        drawn_ = s.revision;
        toast_->SetActive(s.visibleToast.has_value());
        if (s.visibleToast) {
            toastText_->text = *s.visibleToast;
            // The width is estimated from the number of bytes: 20 give 60 + 260 = 320, and from 80
            // on the cap of 1100 holds. Letters that take several bytes make the pill wider than
            // the text needs.
            RectTransform::Of(*toast_).sizeDelta = {std::min(1100.0f, 60.0f + 13.0f * s.visibleToast->size()),
                                                    64};
        }
        modal_->SetActive(s.loading || s.dialog.has_value());
        // A dialog takes the spinner's place. The loading flag is untouched, so the spinner
        // returns once the dialog is answered, unless it was dismissed meanwhile.
        spinner_->SetActive(s.loading && !s.dialog);
        loadingTitle_->text = s.loadingTitle;
        loadingMessage_->text = s.loadingMessage;
        dialog_->SetActive(s.dialog.has_value());
        if (s.dialog) {
            title_->text = s.dialog->title;
            message_->text = s.dialog->message;
            field_->SetActive(s.dialog->promo);
            fieldText_->text = s.dialog->typed;
            auto upper = [](std::string t) {
                // toupper is undefined for negative values, so the byte is made unsigned first. It
                // works byte by byte, which means multi-byte letters are not capitalised in the
                // default C locale.
                for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                return t;
            };
            if (auto* l = yes_->GetComponentInChildren<Text>(true)) l->text = upper(s.dialog->yes);
            if (auto* l = no_->GetComponentInChildren<Text>(true)) l->text = upper(s.dialog->no);
            // An empty label gives a dialog with a single button; the back key still answers no.
            no_->gameObject().SetActive(!s.dialog->no.empty());
        }
    }

    int drawn_ = -1;
    Ref<GameObject> toast_, modal_, spinner_, dialog_, field_, ring_;
    Ref<Text> toastText_, loadingTitle_, loadingMessage_, title_, message_, fieldText_;
    Ref<Button> yes_, no_;
};

// May be called any number of times: it does nothing without an engine or when an overlay exists,
// even an inactive one.
void EnsureOverlay() {
    if (!Engine::exists() || FindObjectOfType<NativeLibraryOverlay>(true)) return;
    GameObject& go = GameObject::Create("NativeLibraryOverlay");
    go.AddComponent<NativeLibraryOverlay>();
    // Surviving scene loads keeps an open dialog, the spinner and the toast queue working across
    // them.
    DontDestroyOnLoad(go);
}

const std::string* Str(const std::vector<AndroidArg>& args, size_t i) {
    return Arg<std::string>(args, i);
}

}  // namespace

void DesktopNativeLibrary::Register() {
    // Every AndroidJavaObject gets an instance of its own, but all of them work on the one State,
    // so it does not matter which one a call goes through.
    AndroidJavaObject::RegisterClass(kClassName, [] { return std::make_shared<DesktopNativeLibrary>(); });
}

// A branch is taken only if the name, the number of arguments and the types it checks all fit.
// Names are compared letter by letter with what the game passes, odd spelling included. The lock
// is a unique_lock so that a branch can release it before it starts the overlay or opens a page.
bool DesktopNativeLibrary::Call(const std::string& method, const std::vector<AndroidArg>& args,
                                AndroidArg* result) {
    State& s = S();
    std::unique_lock lock(s.mutex);
    const size_t n = args.size();
    if (method == "Initilize" && n == 1 && Str(args, 0)) {
        // Later dialog and share answers go to this object.
        s.receiver = *Str(args, 0);
        lock.unlock();
        EnsureOverlay();
        return true;
    }
    if (method == "isAppInstalled" && n == 1 && Str(args, 0)) {
        // result is null when the game uses the form of the call that returns nothing.
        if (result) *result = IsInstalled(*Str(args, 0));
        return true;
    }
    if (method == "showMessage" && n == 1 && Str(args, 0)) {
        ShowToastLocked(s, *Str(args, 0));
        lock.unlock();
        EnsureOverlay();
        return true;
    }
    if (method == "showLoading" && n == 2 && Str(args, 0) && Str(args, 1)) {
        s.loading = true;
        s.loadingTitle = *Str(args, 0);
        s.loadingMessage = *Str(args, 1);
        ++s.revision;
        lock.unlock();
        EnsureOverlay();
        return true;
    }
    // Needs no overlay: if none was ever made, there is no spinner on the screen to remove.
    if (method == "dismissLoading" && n == 0) {
        s.loading = false;
        ++s.revision;
        return true;
    }
    if (method == "showAlertDialog" && n == 5 && Str(args, 0) && Str(args, 1) && Str(args, 2) &&
        Str(args, 3) && Arg<bool>(args, 4)) {
        // A dialog that is still open is replaced, and no answer is sent for it.
        s.dialog =
            Dialog{*Str(args, 0), *Str(args, 1), *Str(args, 2), *Str(args, 3), *Arg<bool>(args, 4), ""};
        Debug::Log("[native dialog] " + s.dialog->message);
        // Lets Update ignore an Escape press that belongs to this same frame.
        s.dialogOpenedFrame = Time::frameCount;
        ++s.revision;
        lock.unlock();
        EnsureOverlay();
        return true;
    }
    if (method == "nativeShare" && n == 2 && Str(args, 0) && Str(args, 1)) {
        std::string package = *Str(args, 0), page = SharePage(package, *Str(args, 1));
        // The app must count as installed and also have a known share page; otherwise the game
        // gets the package name back in OnShareAppNotFound.
        if (!IsInstalled(package) || page.empty()) {
            Answer(s, "OnShareAppNotFound", package);
            return true;
        }
        lock.unlock();
        Application::OpenURL(page);
        return true;
    }
    // The text is escaped, so an & in it does not start a new field of the mail address.
    if (method == "nativeIntentShare" && n == 1 && Str(args, 0)) {
        // The desktop's share sheet is the mail client.
        std::string page =
            "mailto:?subject=" + UrlEscape(Application::productName) + "&body=" + UrlEscape(*Str(args, 0));
        lock.unlock();
        Application::OpenURL(page);
        return true;
    }
    // Only remembers the address and redirects all later answers to the second argument. The form
    // without arguments opens the page, so this call has to come first.
    if (method == "showWebView" && n == 2 && Str(args, 0) && Str(args, 1)) {
        s.webViewAddress = *Str(args, 0);
        s.receiver = *Str(args, 1);
        return true;
    }
    if (method == "showWebView" && n == 0) {
        // Set even when no address is known, in which case nothing is opened.
        s.webViewShown = true;
        std::string address = s.webViewAddress;
        if (address.empty()) return true;
        // No web engine runs inside the game window: the page opens in the browser, and the player is told.
        ShowToastLocked(s, "The page opened in your browser");
        lock.unlock();
        EnsureOverlay();
        Application::OpenURL(address);
        return true;
    }
    if (method == "hideWebView" && n == 0) {
        // Changes the flag alone; a page already open in the browser stays there.
        s.webViewShown = false;
        return true;
    }
    if (method == "hideIcon" && n == 2 && Arg<int>(args, 0) && Arg<int>(args, 1)) {
        s.iconHidden = true;
        Debug::Log("[native] launcher icon hidden");
        return true;
    }
    if (method == "unHideIcon" && n == 0) {
        s.iconHidden = false;
        Debug::Log("[native] launcher icon shown");
        return true;
    }
    // Of the eight arguments only the id, the delay, the title and the message are used; the other
    // four are accepted unread.
    if (method == "SetNotification" && n == 8 && Arg<int>(args, 0) && Arg<long long>(args, 1) &&
        Str(args, 2) && Str(args, 3)) {
        // Without this, a first call after start-up would save a list holding only the new entry
        // and lose those in the file.
        LoadNotifications(s);
        int id = *Arg<int>(args, 0);
        // Setting an id again replaces the earlier notification, so each id set here is pending at
        // most once.
        std::erase_if(s.notifications, [id](const Notification& x) { return x.id == id; });
        // The time is a delay from now.
        s.notifications.push_back(
            {id, NowUnixMs() + std::max(0LL, *Arg<long long>(args, 1)), *Str(args, 2), *Str(args, 3)});
        // A delay of 60000 has been stored as one minute from now, and a negative one counts as
        // zero, which makes the notification due at the next check.
        SaveNotifications(s);
        return true;
    }
    // Cancelling an unknown id succeeds as well and leaves the list as it was.
    if (method == "CancelNotification" && n == 1 && Arg<int>(args, 0)) {
        LoadNotifications(s);
        int id = *Arg<int>(args, 0);
        std::erase_if(s.notifications, [id](const Notification& x) { return x.id == id; });
        SaveNotifications(s);
        return true;
    }
    // Accepted without effect, so the call is not logged as a missing method.
    if (method == "createNotificationChannel" && n == 3) return true;
    // AndroidJavaObject logs the call as an unknown method.
    return false;
}

std::optional<DesktopNativeLibrary::Dialog> DesktopNativeLibrary::OpenDialog() {
    std::lock_guard lock(S().mutex);
    // Hands out a copy, so the caller can read it without the lock while the dialog changes or
    // closes.
    return S().dialog;
}

// Closes the open dialog and reports the choice; returns false if none is open. A form reports
// only a yes, with the typed text, and a no closes it silently. A plain alert reports both.
bool DesktopNativeLibrary::AnswerDialog(bool yes) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (!s.dialog) return false;
    // Copied because the reset below destroys the text that the answer still needs.
    Dialog d = *s.dialog;
    s.dialog.reset();
    // NativeUiHasFocus counts this frame as the dialog's, so the key that closed it is not taken
    // by the game as well.
    s.dialogClosedFrame = Time::frameCount;
    ++s.revision;
    if (d.promo) {
        if (yes) Answer(s, "PromoCallback", d.typed);
    } else {
        Answer(s, "AlertCallback", yes ? "yes" : "no");
    }
    return true;
}

void DesktopNativeLibrary::TypeIntoDialog(const std::string& text) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    // Plain alerts have no field, so text for them is ignored.
    if (!s.dialog || !s.dialog->promo) return;
    for (char c : text) {
        if (c == '\b') {
            // Remove one whole UTF-8 letter.
            std::string& t = s.dialog->typed;
            while (!t.empty() && (static_cast<unsigned char>(t.back()) & 0xC0) == 0x80) t.pop_back();
            // For a two-byte letter such as C3 A9 the loop above drops A9 and this drops C3; a
            // plain ASCII letter skips the loop.
            if (!t.empty()) t.pop_back();
        } else if (static_cast<unsigned char>(c) >= 0x20 && s.dialog->typed.size() < 64) {
            // Control characters never get here. The limit of 64 counts bytes, so 32 two-byte
            // letters fill the field.
            s.dialog->typed += c;
        }
    }
    ++s.revision;
}

std::vector<std::string> DesktopNativeLibrary::ToastsShown() {
    std::lock_guard lock(S().mutex);
    return S().toastsShown;
}

std::optional<std::string> DesktopNativeLibrary::VisibleToast() {
    std::lock_guard lock(S().mutex);
    return S().visibleToast;
}

bool DesktopNativeLibrary::LoadingShown() {
    std::lock_guard lock(S().mutex);
    return S().loading;
}

bool DesktopNativeLibrary::IconHidden() {
    std::lock_guard lock(S().mutex);
    return S().iconHidden;
}

bool DesktopNativeLibrary::WebViewShown() {
    std::lock_guard lock(S().mutex);
    return S().webViewShown;
}

std::string DesktopNativeLibrary::WebViewAddress() {
    std::lock_guard lock(S().mutex);
    return S().webViewAddress;
}

int DesktopNativeLibrary::PendingNotifications() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    // Makes the count right even if nothing has touched the notifications since start-up.
    LoadNotifications(s);
    return static_cast<int>(s.notifications.size());
}

void DesktopNativeLibrary::Reset() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.receiver = "PluginManager";
    s.dialog.reset();
    s.toastQueue.clear();
    s.toastsShown.clear();
    s.visibleToast.reset();
    s.loading = false;
    s.iconHidden = false;
    s.webViewShown = false;
    s.webViewAddress.clear();
    s.notifications.clear();
    // The file is not deleted: the next use reads it again, from whichever data folder is current
    // by then.
    s.notificationsLoaded = false;
    s.dialogOpenedFrame = s.dialogClosedFrame = -1;
    // Bumped and not set back to 0, so an overlay that is already there sees a change and clears
    // its drawing.
    ++s.revision;
    EngineMessages::Clear();
}

bool NativeUiHasFocus() {
    std::lock_guard lock(S().mutex);
    // If Escape closes the dialog in frame 500, this stays true for the rest of frame 500 and
    // turns false in 501.
    return S().dialog.has_value() || S().dialogClosedFrame == Time::frameCount;
}

}  // namespace qv::android
