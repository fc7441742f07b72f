#pragma once
// Where the server finds the base documents and house-ad files it serves: the folders given on the command
// line (FolderSource, the default) or the database (DatabaseSource), a deployment's choice. Both answer
// alike; only how the bytes are found and how a change is noticed differ.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace quorvanta::server {

// A base document as a request finds it.
struct BaseDocument {
    enum class Status { Ok, NotFound, Refused, Broken };
    Status status = Status::NotFound;
    std::string body;                // the document's bytes when Ok
    std::shared_ptr<void> prepared;  // what the source's PrepareDocument made of the body when Ok
};

// Turns a freshly read, valid document into a ready answer (kept with it, shared by every request).
using PrepareDocument = std::function<std::shared_ptr<void>(const std::string& body)>;

// Whether `text` may be served as a base document: a JSON object. The one rule for a document in the config
// folder, one in the database and one being imported.
bool IsBaseDocument(std::string_view text);

// A house-ad file as a request finds it: an open file of the folder, or the bytes kept from the database.
class HouseAdFile {
public:
    enum class Status { Found, NotFound, Refused };

    HouseAdFile() = default;
    explicit HouseAdFile(Status s) : status(s) {}
    ~HouseAdFile();
    HouseAdFile(HouseAdFile&& other) noexcept;
    HouseAdFile& operator=(HouseAdFile&& other) noexcept;
    HouseAdFile(const HouseAdFile&) = delete;
    HouseAdFile& operator=(const HouseAdFile&) = delete;

    // The open file (from then on the caller's to close), or -1 when the file is in `bytes`.
    int ReleaseFd();
    // Last-Modified's value: `modified` as an HTTP date.
    std::string LastModified() const;

    Status status = Status::NotFound;
    int fd = -1;                               // owned until released
    std::shared_ptr<const std::string> bytes;  // the file, when it comes from the database
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // seconds since the epoch
    std::string etag;           // with its quotes
    std::string name;           // the name the content type is told by
};

class DocumentSource {
public:
    virtual ~DocumentSource() = default;
    // `name` is the document's file name, "<app id>.json".
    virtual std::shared_ptr<const BaseDocument> FindDocument(const std::string& name) = 0;
    // `relative` is the percent-decoded path below /files/, e.g. "minigames/racer_I.png".
    virtual HouseAdFile FindFile(std::string_view relative) const = 0;
};

}  // namespace quorvanta::server
