/*
 * Turns the argument list into one AppOptions value, or into an error text at the first option it
 * cannot accept. Parse reads from left to right, and an option that needs a value takes the
 * argument after it, so a repeated option overwrites its earlier value. Number texts go through
 * two helpers that refuse trailing characters. The window size is settled after the last argument,
 * because it depends on which options were given, in whatever order.
 */
#include "platform/app/AppOptions.h"

#include <charconv>
#include <cstdlib>

namespace qv {
namespace {
// The whole text must be used up: "1.5" passes, while "1.5s" leaves `end` on the "s" and fails.
// The empty check is needed because strtod stops at the terminator there too.
bool ToDouble(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && end && *end == '\0';
}
// from_chars takes no leading space or plus sign and reports overflow through `ec`. For "12x" it
// stops at the "x", so the pointer test fails.
bool ToLong(const std::string& s, long long& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
}  // namespace

std::string AppOptions::Usage() {
    return "usage: quorvanta [options]\n"
           "  --headless            run without a window on a deterministic clock\n"
           "  --seconds N           headless: run N game seconds, then exit\n"
           "  --frames N            headless: run N frames, then exit\n"
           "  --frame-time S        headless: frame length in seconds (default 1/60)\n"
           "  --data-dir DIR        persistent data folder (default $XDG_DATA_HOME/quorvanta)\n"
           "  --scene NAME          first scene (default: build index 0)\n"
           "  --offline             no network: reachability none, every request fails\n"
           "  --screenshot FILE     write a PNG of the window at --at seconds of game time and exit\n"
           "  --at SECONDS          game time of the screenshot\n"
           "  --contact-sheet FILE  write a PNG of every vehicle with its rider, labelled, and exit\n"
           "  --script FILE         run an automation script (one JSON step a line)\n"
           "  --seed N              seed of the random source\n"
           "  --size WxH            window size (default 1280x720)\n"
           "  --portrait            portrait window (720x1280 unless --size is given; also\n"
           "                        when the setting PluginManager.isPotraitGame is true)\n"
           "  --gl es|desktop       OpenGL ES 3.0 context, as on a phone, or desktop GL 3.3 (default)\n"
           "  --set KEY=VALUE       override a setting of assets/settings.json\n";
}

std::optional<AppOptions> AppOptions::Parse(const std::vector<std::string>& args, std::string* error) {
    AppOptions o;
    bool sizeGiven = false;
    bool contactSheet = false;
    auto fail = [&](const std::string& m) -> std::optional<AppOptions> {
        if (error) *error = m;
        return std::nullopt;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves `i` past the value so the loop does not read it as an option. The next argument is
        // taken as it is, even when it starts with dashes.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--offline") {
            o.offline = true;
        } else if (a == "--portrait") {
            o.portrait = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return fail("--data-dir needs a folder");
        } else if (a == "--scene") {
            if (!value(o.scene)) return fail("--scene needs a name");
        } else if (a == "--script") {
            if (!value(o.script)) return fail("--script needs a file");
        } else if (a == "--screenshot") {
            if (!value(v)) return fail("--screenshot needs a file");
            o.screenshot = v;
        } else if (a == "--seconds" || a == "--at" || a == "--frame-time") {
            double d;
            if (!value(v) || !ToDouble(v, d) || d < 0) return fail(a + " needs a number >= 0");
            // Zero passes the shared check above but is refused for the frame time, which the
            // headless run divides by.
            if (a == "--seconds")
                o.seconds = d;
            else if (a == "--at")
                o.screenshotAt = d;
            else if (d > 0)
                o.frameTime = d;
            else
                return fail("--frame-time must be > 0");
        } else if (a == "--frames" || a == "--seed") {
            long long n;
            if (!value(v) || !ToLong(v, n) || n < 0) return fail(a + " needs a whole number >= 0");
            if (a == "--frames")
                o.frames = n;
            else
                o.seed = static_cast<unsigned long long>(n);
        } else if (a == "--size") {
            long long w, h;
            size_t x = std::string::npos;
            // "800x600" splits at index 3 into 800 and 600; "800x600x2" fails because "600x2" is
            // not a whole number. The order of the tests matters, as w and h are set only by a
            // successful ToLong. The bounds keep the casts to int lossless.
            if (!value(v) || (x = v.find('x')) == std::string::npos || !ToLong(v.substr(0, x), w) ||
                !ToLong(v.substr(x + 1), h) || w < 64 || h < 64 || w > 8192 || h > 8192)
                return fail("--size needs WIDTHxHEIGHT");
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
            sizeGiven = true;
        } else if (a == "--gl") {
            if (!value(v) || (v != "es" && v != "desktop")) return fail("--gl needs es or desktop");
            o.glES = v == "es";
        } else if (a == "--contact-sheet") {
            // The vehicle contact sheet: its scene, drawn once into the file.
            if (!value(v)) return fail("--contact-sheet needs a file");
            // Reuses the screenshot path, so a later --screenshot or --scene replaces what is set
            // here.
            o.screenshot = v;
            o.scene = "ContactSheet";
            contactSheet = true;
        } else if (a == "--set") {
            size_t eq;
            // The first "=" splits the pair: "a=b=c" gives the key "a" and the value "b=c". An
            // empty value is accepted, an empty key is not.
            if (!value(v) || (eq = v.find('=')) == std::string::npos || eq == 0)
                return fail("--set needs KEY=VALUE");
            o.settings[v.substr(0, eq)] = v.substr(eq + 1);
        } else {
            return fail("unknown option " + a);
        }
    }
    // Decided after the loop, since --size may follow --contact-sheet on the command line.
    if (contactSheet && !sizeGiven) {
        o.width = 1920;
        o.height = 1200;
    }
    // Must follow the contact sheet's size, which then turns from 1920x1200 into 1200x1920. A size
    // given by hand is not turned here.
    if (o.portrait && !sizeGiven) std::swap(o.width, o.height);
    return o;
}

}  // namespace qv
