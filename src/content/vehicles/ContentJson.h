#pragma once
// Small readers shared by the vehicle and world files: vectors, colours and numbers with the file and
// the field named in every complaint ("assets/vehicles/Toilet.json: wheels[2].radius: must be > 0").
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace qv::content {

// Collects what is wrong with one file; a file with any error is left out by its loader.
class ContentErrors {
public:
    explicit ContentErrors(std::string file) : file_(std::move(file)) {}
    void Add(const std::string& field, const std::string& what) {
        messages_.push_back(file_ + ": " + field + ": " + what);
    }
    bool empty() const { return messages_.empty(); }
    const std::vector<std::string>& messages() const { return messages_; }
    const std::string& file() const { return file_; }

private:
    std::string file_;
    std::vector<std::string> messages_;
};

// Each reader returns the fallback (and notes an error) when the value is present but malformed; an
// absent optional value is the fallback without an error.
float ReadFloat(const nlohmann::json& obj, const std::string& key, const std::string& field, float fallback,
                ContentErrors& errors, bool required = false);
int ReadInt(const nlohmann::json& obj, const std::string& key, const std::string& field, int fallback,
            ContentErrors& errors, bool required = false);
bool ReadBool(const nlohmann::json& obj, const std::string& key, const std::string& field, bool fallback,
              ContentErrors& errors);
std::string ReadString(const nlohmann::json& obj, const std::string& key, const std::string& field,
                       const std::string& fallback, ContentErrors& errors, bool required = false);
// [x, y, z]
Vector3 ReadVector3(const nlohmann::json& obj, const std::string& key, const std::string& field,
                    Vector3 fallback, ContentErrors& errors, bool required = false);
// "#rrggbb", "#rrggbbaa" or [r, g, b(, a)] in 0..1
Color ReadColor(const nlohmann::json& obj, const std::string& key, const std::string& field, Color fallback,
                ContentErrors& errors);
// Parses a colour text; false when it is not one.
bool ParseColor(const nlohmann::json& v, Color& out);

// Objects merge key by key (recursively); anything else in `over` replaces what `base` had.
nlohmann::json MergeLayers(const nlohmann::json& base, const nlohmann::json& over);

// Reads a JSON file; on failure notes why under the field "(file)" and returns null.
nlohmann::json ReadJsonFile(const std::string& path, ContentErrors& errors);

}  // namespace qv::content
