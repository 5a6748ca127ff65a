#include "engine/prefs/FilePrefsStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fmt/core.h>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/detail/JsonConvert.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

std::string TimeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

void SyncFolder(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

FilePrefsStore::FilePrefsStore(std::string dataDir) : _dir(std::move(dataDir)) {
    std::error_code ec;
    fs::create_directories(_dir, ec);
    _path = (fs::path(_dir) / "prefs.json").string();
    Load();
}

FilePrefsStore::~FilePrefsStore() {
    FlushIfDirty();
}

void FilePrefsStore::Load() {
    std::ifstream in(_path, std::ios::binary);
    if (!in) return;  // no file yet: an empty store
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    detail::Json json = detail::Json::parse(text, nullptr, false);
    if (json.is_discarded()) return SetAside("it is not valid JSON");
    if (!json.is_object()) return SetAside("it is not a JSON object");
    std::map<std::string, Entry> entries;
    for (const auto& [key, value] : json.items()) {
        if (value.is_string()) {
            entries[key] = value.get<std::string>();
        } else if (value.is_number_integer()) {
            entries[key] = value.get<int64_t>();
        } else {
            return SetAside(
                fmt::format("the value of \"{}\" is neither a string nor an integer", key));
        }
    }
    _entries = std::move(entries);
}

void FilePrefsStore::SetAside(const std::string& reason) {
    std::string target = _path + ".unreadable-" + TimeStamp();
    for (int n = 1; fs::exists(target); ++n)
        target = _path + ".unreadable-" + TimeStamp() + "-" + std::to_string(n);
    std::error_code ec;
    fs::rename(_path, target, ec);
    if (ec) {
        Log::Error(fmt::format(
            "preferences file {} cannot be read ({}) nor moved aside ({}); it is left as it is "
            "and will not be overwritten",
            _path, reason, ec.message()));
        // Writing would destroy what could not be read: keep this store in memory only.
        _path.clear();
        return;
    }
    _setAside = target;
    Log::Error(fmt::format(
        "preferences file {} cannot be read ({}); kept as {}, starting with empty preferences",
        _path, reason, target));
}

void FilePrefsStore::Flush() {
    PrefsStore::Flush();
    if (_path.empty()) return;
    detail::Json json = detail::Json::object();
    for (const auto& [key, entry] : _entries) {
        if (auto* s = std::get_if<std::string>(&entry)) {
            json[key] = *s;
        } else {
            json[key] = std::get<int64_t>(entry);
        }
    }
    const std::string text = json.dump();
    const std::string temp = _path + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0 && WriteAll(fd, text) && ::fsync(fd) == 0;
    if (fd >= 0) ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(temp.c_str(), _path.c_str()) == 0;
    if (!ok) {
        _writeError =
            fmt::format("cannot write preferences file {}: {}", _path, std::strerror(errno));
        Log::Error(_writeError);
        ::unlink(temp.c_str());
        _dirty = true;  // try again at the next flush
        return;
    }
    _writeError.clear();
    SyncFolder(_dir);
    Trace::Event("prefs_flush");
}

}  // namespace engine
