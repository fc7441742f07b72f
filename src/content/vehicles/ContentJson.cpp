/*
 * Turns JSON values into typed settings, gathering complaints on the way instead of stopping at
 * the first. ReadJsonFile yields one document, MergeLayers lays one over another, and the readers
 * pick out single keys: find the key, check the type, convert. A failed step ends in the fallback,
 * which looks like any other value, so the caller has to look at the ContentErrors before using
 * what was read.
 */
#include "content/vehicles/ContentJson.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace qv::content {

namespace {
// The type test comes first because get<double>() throws on a string or null; the && skips it for
// those.
bool Finite(const nlohmann::json& v) {
    return v.is_number() && std::isfinite(v.get<double>());
}
}  // namespace

float ReadFloat(const nlohmann::json& obj, const std::string& key, const std::string& field, float fallback,
                ContentErrors& errors, bool required) {
    // The lookup further down needs this test: operator[] on a const object has no defined result
    // for a missing key. A null or a list counts as lacking the key.
    if (!obj.is_object() || !obj.contains(key)) {
        if (required) errors.Add(field, "missing");
        return fallback;
    }
    const auto& v = obj[key];
    if (!Finite(v)) {
        errors.Add(field, "must be a number, is " + v.dump());
        return fallback;
    }
    return v.get<float>();
}

int ReadInt(const nlohmann::json& obj, const std::string& key, const std::string& field, int fallback,
            ContentErrors& errors, bool required) {
    if (!obj.is_object() || !obj.contains(key)) {
        if (required) errors.Add(field, "missing");
        return fallback;
    }
    const auto& v = obj[key];
    // Goes by how the number was written: 3 passes, while 3.0 is stored as a floating-point value
    // and is refused, not rounded.
    if (!v.is_number_integer()) {
        errors.Add(field, "must be a whole number, is " + v.dump());
        return fallback;
    }
    return v.get<int>();
}

bool ReadBool(const nlohmann::json& obj, const std::string& key, const std::string& field, bool fallback,
              ContentErrors& errors) {
    if (!obj.is_object() || !obj.contains(key)) return fallback;
    const auto& v = obj[key];
    if (!v.is_boolean()) {
        errors.Add(field, "must be true or false, is " + v.dump());
        return fallback;
    }
    return v.get<bool>();
}

std::string ReadString(const nlohmann::json& obj, const std::string& key, const std::string& field,
                       const std::string& fallback, ContentErrors& errors, bool required) {
    if (!obj.is_object() || !obj.contains(key)) {
        if (required) errors.Add(field, "missing");
        return fallback;
    }
    const auto& v = obj[key];
    if (!v.is_string()) {
        errors.Add(field, "must be a text, is " + v.dump());
        return fallback;
    }
    return v.get<std::string>();
}

Vector3 ReadVector3(const nlohmann::json& obj, const std::string& key, const std::string& field,
                    Vector3 fallback, ContentErrors& errors, bool required) {
    if (!obj.is_object() || !obj.contains(key)) {
        if (required) errors.Add(field, "missing");
        return fallback;
    }
    const auto& v = obj[key];
    if (!v.is_array() || v.size() != 3 || !Finite(v[0]) || !Finite(v[1]) || !Finite(v[2])) {
        errors.Add(field, "must be [x, y, z], is " + v.dump());
        return fallback;
    }
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

bool ParseColor(const nlohmann::json& v, Color& out) {
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        if (s.size() != 7 && s.size() != 9) return false;
        if (s[0] != '#') return false;
        unsigned parts[4] = {0, 0, 0, 255};
        // The digit pairs sit at i + 1 and i + 2, behind the '#'. With 7 characters i takes 0, 2
        // and 4 and alpha keeps its 255; with 9 it takes 6 as well. "#ff8000" gives 255, 128, 0, a
        // colour of 1, about 0.5, 0.
        for (size_t i = 0; i + 1 < s.size(); i += 2) {
            unsigned value = 0;
            for (int k = 1; k <= 2; ++k) {
                char c = s[i + k];
                int d = (c >= '0' && c <= '9')   ? c - '0'
                        : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                        : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                 : -1;
                if (d < 0) return false;
                value = value * 16 + static_cast<unsigned>(d);
            }
            parts[i / 2] = value;
        }
        out = Color(parts[0] / 255.0f, parts[1] / 255.0f, parts[2] / 255.0f, parts[3] / 255.0f);
        return true;
    }
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        float c[4] = {0, 0, 0, 1};
        for (size_t i = 0; i < v.size(); ++i) {
            if (!Finite(v[i])) return false;
            c[i] = v[i].get<float>();
            if (c[i] < 0.0f || c[i] > 1.0f) return false;
        }
        out = Color(c[0], c[1], c[2], c[3]);
        return true;
    }
    return false;
}

Color ReadColor(const nlohmann::json& obj, const std::string& key, const std::string& field, Color fallback,
                ContentErrors& errors) {
    if (!obj.is_object() || !obj.contains(key)) return fallback;
    Color c;
    if (!ParseColor(obj[key], c)) {
        errors.Add(field, "must be \"#rrggbb\" or [r, g, b] in 0..1, is " + obj[key].dump());
        return fallback;
    }
    return c;
}

nlohmann::json MergeLayers(const nlohmann::json& base, const nlohmann::json& over) {
    if (!base.is_object() || !over.is_object()) return over;
    nlohmann::json out = base;
    // {a: {x: 1, y: 2}} under {a: {y: 3}} becomes {a: {x: 1, y: 3}}. Lists aren't joined: one in
    // `over` replaces the whole list, and a null there replaces the value without removing the
    // key.
    for (auto it = over.begin(); it != over.end(); ++it)
        out[it.key()] = out.contains(it.key()) ? MergeLayers(out[it.key()], it.value()) : it.value();
    return out;
}

nlohmann::json ReadJsonFile(const std::string& path, ContentErrors& errors) {
    std::ifstream in(path);
    if (!in) {
        errors.Add("(file)", "cannot be read");
        return nullptr;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    // The last argument turns exceptions off, so a syntax error comes back as a discarded value
    // that has to be tested for.
    nlohmann::json doc = nlohmann::json::parse(ss.str(), nullptr, false);
    if (doc.is_discarded()) {
        errors.Add("(file)", "is not valid JSON");
        return nullptr;
    }
    // Refused here once; otherwise the readers would treat every key of a list or bare number as
    // absent.
    if (!doc.is_object()) {
        errors.Add("(file)", "must hold one JSON object");
        return nullptr;
    }
    return doc;
}

}  // namespace qv::content
