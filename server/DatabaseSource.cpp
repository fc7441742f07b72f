#include "server/DatabaseSource.h"

#include <cstdio>

#include "server/SafeFileResolver.h"

namespace quorvanta::server {

namespace {

using Kind = storage::ServedContent::Kind;

std::shared_ptr<const BaseDocument> NotFound() {
    static const auto none = std::make_shared<const BaseDocument>();
    return none;
}

}  // namespace

DatabaseSource::DatabaseSource(storage::ServedContent& content, PrepareDocument prepare,
                               std::optional<std::chrono::milliseconds> check)
    : content_(content), prepare_(std::move(prepare)), listener_(content.Listen()) {
    check_ = check ? *check : (listener_->Announces() ? kSafetyNet : kPoll);
    // Listening before the first load: a change committed in between is announced, not lost.
    Check();
    if (documents_.empty() && files_.empty())
        std::fprintf(stderr,
                     "quorvanta-server: the database holds no base documents or house-ad files yet"
                     " (quorvanta-server --import-documents DIR --import-files DIR puts them there)\n");
    thread_ = std::thread([this] { Follow(); });
}

DatabaseSource::~DatabaseSource() {
    stopping_ = true;
    listener_->Interrupt();
    thread_.join();
}

void DatabaseSource::Follow() {
    while (!stopping_) {
        listener_->Wait(check_);
        if (stopping_) break;
        try {
            Check();
        } catch (const std::exception& e) {
            // The content already served stays; the next wake tries again.
            std::fprintf(stderr, "quorvanta-server: reading the served content failed: %s\n", e.what());
        }
    }
}

std::int64_t DatabaseSource::Stamp() const {
    std::shared_lock lock(mutex_);
    return stamp_;
}

std::shared_ptr<const BaseDocument> DatabaseSource::MakeDocument(const std::string& name,
                                                                 const std::string& bytes) const {
    auto document = std::make_shared<BaseDocument>();
    // The rule of the config folder: a broken document is a server fault, never handed out as a success.
    if (!IsBaseDocument(bytes)) {
        std::fprintf(stderr, "quorvanta-server: the database's %s is not a JSON object\n", name.c_str());
        document->status = BaseDocument::Status::Broken;
        return document;
    }
    document->status = BaseDocument::Status::Ok;
    document->body = bytes;
    if (prepare_) document->prepared = prepare_(document->body);
    return document;
}

bool DatabaseSource::Check() {
    std::lock_guard checking(checking_);
    // The stamp first: a change committed while the rest is read moves it again, so it is read next time.
    const std::int64_t stamp = content_.Stamp();
    if (stamp == Stamp()) return false;

    std::map<std::string, StoredDocument, std::less<>> documents;
    std::map<std::string, StoredFile, std::less<>> files;
    {
        // Only this thread replaces the maps, so reading the kept entries needs only the shared lock.
        std::shared_lock lock(mutex_);
        for (const auto& item : content_.Index(Kind::Document)) {
            if (auto kept = documents_.find(item.name);
                kept != documents_.end() && kept->second.version == item.version) {
                documents.emplace(item.name, kept->second);
                continue;
            }
            auto read = content_.Read(Kind::Document, item.name);
            if (!read) continue;  // removed meanwhile
            documents.emplace(
                item.name,
                StoredDocument{read->version, std::make_shared<const std::string>(std::move(read->bytes)),
                               nullptr});
        }
        for (const auto& item : content_.Index(Kind::File)) {
            if (auto kept = files_.find(item.name);
                kept != files_.end() && kept->second.version == item.version) {
                files.emplace(item.name, kept->second);
                continue;
            }
            auto read = content_.Read(Kind::File, item.name);
            if (!read) continue;
            StoredFile file;
            file.version = read->version;
            file.updated = read->updated;
            // The bytes' own hash: the same validator from every process and after a re-import.
            file.etag = "\"" + read->sha256.substr(0, 32) + "\"";
            file.bytes = std::make_shared<const std::string>(std::move(read->bytes));
            files.emplace(item.name, std::move(file));
        }
    }
    std::unique_lock lock(mutex_);
    documents_.swap(documents);
    files_.swap(files);
    stamp_ = stamp;
    return true;
}

std::shared_ptr<const BaseDocument> DatabaseSource::FindDocument(const std::string& name) {
    {
        std::shared_lock lock(mutex_);
        auto it = documents_.find(name);
        if (it == documents_.end()) return NotFound();
        if (it->second.document) return it->second.document;
    }
    std::unique_lock lock(mutex_);
    auto it = documents_.find(name);
    if (it == documents_.end()) return NotFound();
    if (!it->second.document) it->second.document = MakeDocument(name, *it->second.bytes);
    return it->second.document;
}

HouseAdFile DatabaseSource::FindFile(std::string_view relative) const {
    // The names the files folder refuses are refused here too.
    if (!SafeFileResolver::IsSafeName(relative)) return HouseAdFile(HouseAdFile::Status::Refused);
    std::shared_lock lock(mutex_);
    auto it = files_.find(relative);
    if (it == files_.end()) return HouseAdFile(HouseAdFile::Status::NotFound);
    HouseAdFile file(HouseAdFile::Status::Found);
    file.bytes = it->second.bytes;
    file.size = file.bytes->size();
    file.modified = it->second.updated;
    file.etag = it->second.etag;
    file.name = it->first;
    return file;
}

}  // namespace quorvanta::server
