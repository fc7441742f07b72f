#pragma once
// A small file system of its own for tests of a full disk or a read-only data folder: a tmpfs mounted on a
// fresh folder. Mounting needs root (or a user namespace that allows it); where it is refused, the test
// using it skips with the reason.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace qv::test {

class SmallDisk {
public:
    explicit SmallDisk(size_t bytes = 512 * 1024) {
        std::string pattern = (std::filesystem::temp_directory_path() / "qv-disk-XXXXXX").string();
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (!mkdtemp(buf.data())) {
            reason_ = std::string("mkdtemp: ") + std::strerror(errno);
            return;
        }
        path_ = buf.data();
        std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        if (::mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            reason_ = std::string("cannot mount a small tmpfs here (") + std::strerror(errno) +
                      "); the full-disk and read-only cases need root";
            return;
        }
        mounted_ = true;
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
        if (!path_.empty()) ::rmdir(path_.c_str());
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool ok() const { return mounted_; }
    const std::string& reason() const { return reason_; }
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    // Fills every free byte with a file of its own; Free() removes it again.
    void Fill() {
        std::ofstream out(path_ + "/.filler", std::ios::binary);
        std::vector<char> block(4096, 'F');
        while (out.write(block.data(), static_cast<std::streamsize>(block.size()))) {
        }
        out.close();
        // The last partial block too, so that not even a page of a new file fits.
        std::ofstream tail(path_ + "/.filler-tail", std::ios::binary);
        while (tail.put('F')) {
        }
    }
    void Free() {
        std::error_code ec;
        std::filesystem::remove(path_ + "/.filler", ec);
        std::filesystem::remove(path_ + "/.filler-tail", ec);
    }
    // Remounts the file system read-only (true) or writable (false).
    bool SetReadOnly(bool readOnly) {
        unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
        return ::mount("tmpfs", path_.c_str(), "tmpfs", flags, nullptr) == 0;
    }

private:
    std::string path_, reason_;
    bool mounted_ = false;
};

}  // namespace qv::test
