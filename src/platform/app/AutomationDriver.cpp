/*
 * Plays a parsed script between frames by feeding input, checks and scene requests to the running
 * engine, and writes one JSON line for each finished step. LoadText fills the step list before
 * anything runs; BeforeFrame then starts a step, and Start either finishes it at once or leaves
 * behind a wait and a queue of follow-up actions. Waiting decides whether another frame must pass,
 * and the queue is worked off between waits. Finish is the single exit of a step: it reports,
 * counts the result and clears the shared step state for the next one.
 */
#include "platform/app/AutomationDriver.h"

#include <fstream>
#include <sstream>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/services/android/DesktopNativeLibrary.h"
#include "platform/services/android/EngineMessages.h"
#include "platform/storage/BoundedJson.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/Text3D.h"
#include "platform/ui/Toggle.h"

namespace qv {
namespace {
using json = nlohmann::json;

// The order decides which operation a step has when its object holds several of these keys: a step
// with both "wait" and "type" is a wait. A new operation needs an entry here, or LoadText refuses
// it, and a branch in Start.
const char* const kOps[] = {"tap",          "press",      "release",     "key",          "wait",
                            "waitFrames",   "waitFor",    "set",         "get",          "delete",
                            "assertActive", "assertText", "assertScene", "screenshot",   "dump",
                            "loadScene",    "type",       "sendMessage", "nativeDialog", "assertNativeToast"};

std::string OpOf(const json& spec) {
    for (const char* op : kOps)
        if (spec.contains(op)) return op;
    return "";
}

// Looks at direct children only and returns the first with that name, so later siblings of the
// same name cannot be reached by path.
Transform* FindChild(Transform& t, const std::string& name) {
    for (Transform* c : t.children())
        if (c->gameObject().name == name) return c;
    return nullptr;
}

// Nothing means there is no text component, which assertText reports differently from a text that
// is empty. Text is preferred when both kinds are present.
std::optional<std::string> TextOf(GameObject& go) {
    if (auto* t = go.GetComponent<Text>()) return t->text;
    if (auto* t = go.GetComponent<Text3D>()) return t->text;
    return std::nullopt;
}

// Recurses through the whole subtree, inactive objects included. The keys for text, interactable
// and toggle state appear only when the component exists, and a leaf has no "children" key.
json Node(GameObject& go) {
    json n;
    n["name"] = go.name;
    n["path"] = go.transform().path();
    n["active"] = go.activeSelf();
    n["activeInHierarchy"] = go.activeInHierarchy();
    if (auto t = TextOf(go)) n["text"] = *t;
    if (auto* s = go.GetComponent<Selectable>()) n["interactable"] = s->IsInteractable();
    if (auto* t = go.GetComponent<Toggle>()) n["isOn"] = t->isOn();
    json children = json::array();
    for (Transform* c : go.transform().children()) children.push_back(Node(c->gameObject()));
    if (!children.empty()) n["children"] = children;
    return n;
}

// The active scene comes first, so FindByPath prefers its objects over persistent ones with the
// same path.
std::vector<Scene*> Scenes() {
    Engine& e = Engine::current();
    return {&e.activeScene(), &e.persistentScene()};
}
}  // namespace

AutomationDriver::AutomationDriver(std::ostream& out) : out_(out) {}

bool AutomationDriver::LoadFile(const std::string& path, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        if (error) *error = "cannot read " + path;
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return LoadText(ss.str(), error);
}

// Loading stops at the first bad line and returns false, but the steps read before it stay in the
// list, so the caller must not go on to play the script.
bool AutomationDriver::LoadText(const std::string& text, std::string* error) {
    std::istringstream in(text);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines are counted too, so that reported line numbers match the script
        // text.
        ++n;
        // The carriage return is skipped as well, which lets a blank line with a Windows line
        // ending count as blank.
        size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#' || line.compare(first, 2, "//") == 0) continue;
        json j = BoundedJson::Parse(line);
        if (j.is_discarded() || !j.is_object()) {
            if (error) *error = "line " + std::to_string(n) + ": not a JSON object";
            return false;
        }
        if (OpOf(j).empty()) {
            if (error) *error = "line " + std::to_string(n) + ": unknown step " + j.dump();
            return false;
        }
        steps_.push_back({n, std::move(j)});
    }
    return true;
}

// Empty parts are dropped, so "/Canvas//Play" means the same as "Canvas/Play". When the rest of
// the path is missing below one root, the next root of that name is tried. Null means no engine,
// no usable path or no match.
GameObject* AutomationDriver::FindByPath(const std::string& path) {
    if (!Engine::exists() || path.empty()) return nullptr;
    std::vector<std::string> parts;
    std::stringstream ss(path);
    std::string part;
    while (std::getline(ss, part, '/'))
        if (!part.empty()) parts.push_back(part);
    if (parts.empty()) return nullptr;
    for (Scene* s : Scenes())
        for (GameObject* root : s->GetRootGameObjects()) {
            if (root->name != parts[0] || root->destroyPending()) continue;
            Transform* t = &root->transform();
            for (size_t i = 1; t && i < parts.size(); ++i) t = FindChild(*t, parts[i]);
            if (t) return &t->gameObject();
        }
    return nullptr;
}

// The name and build index belong to the active scene alone, while the object list also holds the
// persistent scene's roots.
json AutomationDriver::Dump() {
    json d;
    Engine& e = Engine::current();
    d["scene"] = e.activeScene().name();
    d["buildIndex"] = e.activeScene().buildIndex();
    json roots = json::array();
    for (Scene* s : Scenes())
        for (GameObject* r : s->GetRootGameObjects()) roots.push_back(Node(*r));
    d["objects"] = roots;
    return d;
}

// Merges `extra` over the fields Start has already put into the report, so `extra` wins on an
// equal key. The line is flushed at once, which lets a reader follow the script while it runs.
void AutomationDriver::Finish(bool ok, json extra) {
    json r = report_;
    r["ok"] = ok;
    for (auto& [k, v] : extra.items()) r[k] = v;
    out_ << r.dump() << std::endl;
    if (ok)
        ++passed_;
    else
        ++failures_;
    // Everything a step may have set is reset here, or a leftover wait or follow-up would carry
    // over into the next step.
    inStep_ = false;
    framesLeft_ = 0;
    untilTime_ = deadline_ = -1;
    until_ = nullptr;
    then_.clear();
}

void AutomationDriver::Fail(const std::string& error, json extra) {
    extra["error"] = error;
    Finish(false, std::move(extra));
}

// Says whether the current step needs another frame. It must be called once a frame, because each
// call uses up one of the counted frames: with framesLeft_ at 1 the first call returns true, one
// frame runs, and the second call moves on. False can also mean that the step has just failed.
bool AutomationDriver::Waiting() {
    if (awaitingScreenshot_) return true;
    if (framesLeft_ > 0) {
        --framesLeft_;
        return true;
    }
    // The small margin absorbs rounding in the summed frame times; without it a wait could last
    // one frame too long.
    if (untilTime_ >= 0 && Time::unscaledTime + 1e-9 < untilTime_) return true;
    if (until_) {
        // The condition is tested before the deadline, so an object that turns up on the very
        // frame of the timeout still counts as found.
        if (until_()) {
            until_ = nullptr;
            return false;
        }
        if (deadline_ >= 0 && Time::unscaledTime + 1e-9 >= deadline_) {
            until_ = nullptr;
            Fail("timed out");
            return false;
        }
        return true;
    }
    return false;
}

// Loops until a step needs a frame, so steps that finish at once all run between the same two
// frames.
bool AutomationDriver::BeforeFrame() {
    for (;;) {
        if (inStep_) {
            if (Waiting()) return true;
            if (!inStep_) continue;  // the wait failed the step
            if (!then_.empty()) {
                // Moved out of the queue before the call, because the action may end in Finish,
                // which clears the queue. One action runs per turn, so a wait it sets is served
                // before the next action.
                auto f = std::move(then_.front());
                then_.erase(then_.begin());
                f();
                continue;
            }
            Finish(true);
            continue;
        }
        if (next_ >= steps_.size()) {
            // Written once, even if the method is called again after the script is over.
            if (!summaryWritten_) {
                out_ << json{{"done", true}, {"passed", passed_}, {"failed", failures_}}.dump() << std::endl;
                summaryWritten_ = true;
            }
            return false;
        }
        // The index moves on before Start runs, so the first step is reported as step 1.
        Start(steps_[next_++]);
    }
}

// A branch either returns through Finish or Fail, or sets a wait and returns, in which case
// BeforeFrame finishes the step later. Fields needed by that later report must therefore go into
// report_ now.
void AutomationDriver::Start(const Step& s) {
    const json& j = s.spec;
    std::string op = OpOf(j);
    inStep_ = true;
    report_ = json{{"step", next_}, {"line", s.line}, {"op", op}};
    try {
        if (op == "tap" || op == "press" || op == "release") {
            std::string path = j.at(op).get<std::string>();
            report_["target"] = path;
            // Brings the canvases up to date before the object's screen centre is read below.
            Canvas::ForceUpdateCanvases();
            GameObject* go = FindByPath(path);
            if (!go) return Fail("no object " + path);
            if (!go->activeInHierarchy()) return Fail("object is not active: " + path);
            auto* rt = go->GetComponent<RectTransform>();
            if (!rt) return Fail("not a user-interface object: " + path);
            Vector2 p = rt->screenCenter();
            report_["x"] = p.x;
            report_["y"] = p.y;
            // Only reported: the step does not fail when another object lies on top of the target,
            // but "hit" then shows that object's path.
            if (Graphic* hit = EventSystem::current().RaycastTop(p)) report_["hit"] = hit->transform().path();
            if (op != "release") Input::InjectMouseMove(p);
            if (op == "release") {
                Input::InjectMouseButton(0, false, p);
            } else {
                Input::InjectMouseButton(0, true, p);
            }
            // The button stays down for one full frame. A tap queues its release for after that
            // frame and then waits one more, so the game gets the press and the release in
            // separate frames.
            framesLeft_ = 1;
            if (op == "tap")
                then_.push_back([this, p] {
                    Input::InjectMouseButton(0, false, p);
                    framesLeft_ = 1;
                });
            return;
        }
        if (op == "key") {
            std::string name = j.at("key").get<std::string>();
            KeyCode k = KeyCodeFromName(name.c_str());
            report_["key"] = name;
            if (k == KeyCode::None) return Fail("unknown key " + name);
            Input::InjectKey(k, true);
            // Without a positive "hold" the key stays down for one frame; otherwise it is held for
            // that many seconds of game time. The release is queued in both cases.
            double hold = j.value("hold", 0.0);
            if (hold > 0)
                untilTime_ = Time::unscaledTime + hold;
            else
                framesLeft_ = 1;
            then_.push_back([this, k] {
                untilTime_ = -1;
                Input::InjectKey(k, false);
                framesLeft_ = 1;
            });
            return;
        }
        if (op == "wait") {
            double secs = j.at("wait").get<double>();
            // A zero or negative wait ends at once, without a frame passing.
            untilTime_ = Time::unscaledTime + std::max(0.0, secs);
            return;
        }
        if (op == "waitFrames") {
            framesLeft_ = std::max(0, j.at("waitFrames").get<int>());
            return;
        }
        if (op == "waitFor") {
            std::string path = j.at("waitFor").get<std::string>();
            report_["target"] = path;
            double timeout = j.value("timeout", 10.0);
            deadline_ = Time::unscaledTime + timeout;
            // Looks the path up anew on each check, since the object may be created or destroyed
            // during the wait. The first check comes before any frame, so an object that is
            // already active ends the step immediately.
            until_ = [path] {
                GameObject* go = FindByPath(path);
                return go && go->activeInHierarchy();
            };
            return;
        }
        if (op == "set") {
            std::string key = j.at("set").get<std::string>();
            report_["key"] = key;
            bool saved;
            // The first of "int", "float" and "string" that is present decides the stored type.
            if (j.contains("int"))
                saved = PlayerPrefs::SetInt(key, j["int"].get<int>());
            else if (j.contains("float"))
                saved = PlayerPrefs::SetFloat(key, j["float"].get<float>());
            else if (j.contains("string"))
                saved = PlayerPrefs::SetString(key, j["string"].get<std::string>());
            else
                return Fail("set needs \"int\", \"float\" or \"string\"");
            // The game sees the value either way; the script learns whether it reached the disk.
            if (!saved) return Fail("preference not saved", {{"key", key}});
            return Finish(true);
        }
        if (op == "get") {
            std::string key = j.at("get").get<std::string>();
            json extra{{"key", key},
                       {"exists", PlayerPrefs::HasKey(key)},
                       {"int", PlayerPrefs::GetInt(key)},
                       {"float", PlayerPrefs::GetFloat(key)},
                       {"string", PlayerPrefs::GetString(key)}};
            if (j.contains("equals")) {
                const json& want = j["equals"];
                // The JSON type of "equals" picks the getter: 3 is compared as an int, 3.0 as a
                // float and "3" as a string. A boolean or null does not match anything. Converting
                // to float first lets 0.1 match a stored 0.1f.
                bool ok = want.is_number_integer() ? PlayerPrefs::GetInt(key) == want.get<int>()
                          : want.is_number()       ? PlayerPrefs::GetFloat(key) == want.get<float>()
                          : want.is_string()       ? PlayerPrefs::GetString(key) == want.get<std::string>()
                                                   : false;
                extra["expected"] = want;
                if (!ok) return Fail("preference differs", extra);
            }
            return Finish(true, extra);
        }
        if (op == "delete") {
            std::string key = j.at("delete").get<std::string>();
            PlayerPrefs::DeleteKey(key);
            return Finish(true, {{"key", key}});
        }
        if (op == "assertActive") {
            std::string path = j.at("assertActive").get<std::string>();
            bool want = j.value("value", true);
            GameObject* go = FindByPath(path);
            // A missing object counts as inactive, so a step with "value" false passes for it;
            // "exists" in the report tells the two cases apart.
            bool is = go && go->activeInHierarchy();
            json extra{{"target", path}, {"expected", want}, {"actual", is}, {"exists", go != nullptr}};
            if (is != want) return Fail(want ? "object is not active" : "object is active", extra);
            return Finish(true, extra);
        }
        if (op == "assertText") {
            std::string path = j.at("assertText").get<std::string>();
            std::string want = j.at("equals").get<std::string>();
            GameObject* go = FindByPath(path);
            json extra{{"target", path}, {"expected", want}};
            if (!go) return Fail("no object " + path, extra);
            auto t = TextOf(*go);
            if (!t) return Fail("object has no text", extra);
            extra["actual"] = *t;
            if (*t != want) return Fail("text differs", extra);
            return Finish(true, extra);
        }
        if (op == "type") {
            // Text as a keyboard types it into the focused field ("\b" is a backspace, "\n" Enter).
            std::string text = j.at("type").get<std::string>();
            Input::InjectText(text);
            framesLeft_ = 1;
            report_["text"] = text;
            return;
        }
        if (op == "sendMessage") {
            // A text message to a named object's method, as the native library answers the game.
            std::string object = j.at("sendMessage").get<std::string>();
            std::string method = j.at("method").get<std::string>();
            std::string arg = j.value("arg", std::string());
            json extra{{"target", object}, {"method", method}};
            if (!android::EngineMessages::Dispatch(object, method, arg)) return Fail("no receiver", extra);
            return Finish(true, extra);
        }
        if (op == "nativeDialog") {
            // Answers the open native dialog: "yes" or "no"; a form first gets "text" typed into it.
            std::string answer = j.at("nativeDialog").get<std::string>();
            auto dialog = android::DesktopNativeLibrary::OpenDialog();
            if (!dialog) return Fail("no native dialog is open");
            json extra{{"message", dialog->message}, {"answer", answer}};
            if (j.contains("text"))
                android::DesktopNativeLibrary::TypeIntoDialog(j.at("text").get<std::string>());
            if (answer != "yes" && answer != "no") return Fail("answer is yes or no", extra);
            android::DesktopNativeLibrary::AnswerDialog(answer == "yes");
            framesLeft_ = 1;
            // The step ends later through a Finish without extra fields, so they are merged into
            // the report now.
            report_.update(extra);
            return;
        }
        if (op == "assertNativeToast") {
            std::string want = j.at("assertNativeToast").get<std::string>();
            auto shown = android::DesktopNativeLibrary::ToastsShown();
            // Only the latest toast is compared; "actual" is null when none has been shown.
            json extra{{"expected", want}, {"actual", shown.empty() ? json() : json(shown.back())}};
            if (shown.empty() || shown.back() != want) return Fail("last native toast differs", extra);
            return Finish(true, extra);
        }
        if (op == "assertScene") {
            std::string want = j.at("assertScene").get<std::string>();
            std::string is = Engine::current().activeScene().name();
            json extra{{"expected", want}, {"actual", is}};
            if (is != want) return Fail("another scene is active", extra);
            return Finish(true, extra);
        }
        if (op == "screenshot") {
            std::string path = j.at("screenshot").get<std::string>();
            report_["file"] = path;
            // A skipped capture counts as passed, so the same script can run with and without a
            // window.
            if (!screenshot_) return Finish(true, {{"skipped", "a headless run has no window to capture"}});
            // Set before the request, because the callback clears it and would otherwise leave the
            // step waiting if it ran straight away.
            awaitingScreenshot_ = true;
            screenshot_(path, [this](bool ok, const std::string& error) {
                awaitingScreenshot_ = false;
                // The failure is queued rather than reported from inside the callback, so that
                // BeforeFrame ends the step in its normal order.
                if (!ok) then_.insert(then_.begin(), [this, error] { Fail("screenshot failed: " + error); });
            });
            return;
        }
        if (op == "dump") {
            json d = Dump();
            // A string value names a file to write; any other value puts the tree into the report
            // line itself.
            if (j["dump"].is_string()) {
                std::ofstream f(j["dump"].get<std::string>());
                f << d.dump(2);
                // Tested after writing, which also catches a file that could not be opened.
                if (!f) return Fail("cannot write " + j["dump"].get<std::string>());
                return Finish(true, {{"file", j["dump"]}});
            }
            return Finish(true, {{"dump", d}});
        }
        if (op == "loadScene") {
            std::string name = j.at("loadScene").get<std::string>();
            if (!SceneManager::FindDefinition(name)) return Fail("no scene " + name);
            SceneManager::LoadScene(name);
            framesLeft_ = 1;
            return;
        }
        Fail("unknown step");
    } catch (const json::exception& e) {
        // A missing field or a wrong JSON type throws from at() or get() and fails just this step;
        // the script goes on.
        Fail(std::string("malformed step: ") + e.what());
    }
}

}  // namespace qv
