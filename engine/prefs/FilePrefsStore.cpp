/*
 * Keeps preferences in a JSON file. The constructor loads it into the entries shared with the base
 * class, and later flushes rewrite the whole file through Write. A failed write leaves the store
 * dirty and sets a retry time that Flush respects and FinalFlush ignores. An empty _path means
 * memory only: flushes then touch no disk.
 */
#include "engine/prefs/FilePrefsStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fmt/core.h>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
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

// write may accept only part of the text or be interrupted by a signal, so it resumes from what is
// done. On failure errno is left for the caller's message.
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

// A rename is durable only once its folder is synced. This is best effort: the new file is already
// in place, so a failure is not reported.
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
    // An error here is not reported; a folder that is still missing shows up later as a failed
    // open in Write.
    fs::create_directories(_dir, ec);
    _path = (fs::path(_dir) / "prefs.json").string();
    Load();
}

FilePrefsStore::~FilePrefsStore() {
    // This goes through Flush, so a pending retry time can hold the write back; FinalFlush is the
    // call that ignores it.
    FlushIfDirty();
}

void FilePrefsStore::Load() {
    // The temporary file may be half written, and without its rename the main file is still the
    // valid one, so it is never read.
    RemoveLeftoverTemp();
    std::ifstream in(_path, std::ios::binary);
    if (!in) return;  // no file yet: an empty store
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    detail::Json json;
    std::string parseError;
    if (!detail::ParseJson(text, json, parseError))
        return SetAside("it is not valid JSON: " + parseError);
    if (!json.is_object()) return SetAside("it is not a JSON object");
    std::map<std::string, Entry> entries;
    // Unsigned numbers are compared with INT64_MAX before conversion, since a larger one would not
    // fit: 9223372036854775807 is read as an integer, 9223372036854775808 is kept as Unread.
    for (const auto& [key, value] : json.items()) {
        if (value.is_string()) {
            entries[key] = value.get<std::string>();
        } else if (value.is_number_integer() &&
                   (value.is_number_unsigned() ? value.get<uint64_t>() <= INT64_MAX : true)) {
            entries[key] = value.get<int64_t>();
        } else {
            // Kept as the value it is (floats and 64-bit unsigned numbers read back exactly).
            entries[key] = Unread{detail::DumpJson(value)};
            if (!value.is_number())
                Log::Warning(fmt::format(
                    "preferences file {}: the value of \"{}\" is neither a string nor an "
                    "integer; it is kept as it is and read as absent",
                    _path, key));
        }
    }
    _entries = std::move(entries);
}

void FilePrefsStore::RemoveLeftoverTemp() {
    const std::string temp = _path + ".tmp";
    std::error_code ec;
    if (!fs::exists(temp, ec)) return;
    if (fs::remove(temp, ec))
        Log::Info(fmt::format("removed {}, left by a run that ended while writing", temp));
}

void FilePrefsStore::SetAside(const std::string& reason) {
    std::string target = _path + ".unreadable-" + TimeStamp();
    // Two files set aside within the same second would share a name, so a counter is added until
    // the name is free.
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

double FilePrefsStore::Now() {
    World* world = World::Current();
    // Without a world the clock reads 0, so after a failure Flush waits until a world's time
    // reaches _retryAt.
    return world ? world->GetTime().UnscaledTime() : 0.0;
}

void FilePrefsStore::Flush() {
    if (_path.empty()) return PrefsStore::Flush();
    if (_failures > 0 && Now() < _retryAt) return;  // stays dirty until the next try
    Write();
}

void FilePrefsStore::FinalFlush() {
    if (_path.empty() || !Dirty()) return;
    if (!Write())
        Log::Error(fmt::format("progress could not be saved: {}; {} keeps what it held before",
                               _writeError, _path));
}

bool FilePrefsStore::Write() {
    detail::Json json = detail::Json::object();
    for (const auto& [key, entry] : _entries) {
        if (auto* s = std::get_if<std::string>(&entry)) {
            json[key] = *s;
        } else if (auto* i = std::get_if<int64_t>(&entry)) {
            json[key] = *i;
        } else {
            // The text came from DumpJson at load time, so it is parsed back into place and the
            // error text is dropped.
            std::string ignored;
            detail::ParseJson(std::get<Unread>(entry).json, json[key], ignored);
        }
    }
    const std::string text = detail::DumpJson(json);
    const std::string temp = _path + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // The data must reach the disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    bool ok = fd >= 0 && WriteAll(fd, text) && ::fsync(fd) == 0;
    // close comes first in the expression so that it runs even after a failure; its own error also
    // counts as a failed write.
    if (fd >= 0) ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(temp.c_str(), _path.c_str()) == 0;
    if (!ok) {
        // The message is built before unlink, which could overwrite errno.
        _writeError =
            fmt::format("cannot write preferences file {}: {}", _path, std::strerror(errno));
        ::unlink(temp.c_str());
        NoteWriteFailure();
        return false;
    }
    // The dirty flag is cleared only here, after the rename has succeeded.
    PrefsStore::Flush();
    if (_failures > 0) Log::Info(fmt::format("preferences file {} written again", _path));
    _failures = 0;
    _writeError.clear();
    SyncFolder(_dir);
    Trace::Event("prefs_flush");
    return true;
}

void FilePrefsStore::NoteWriteFailure() {
    constexpr double kFirstRetrySeconds = 1.0;
    constexpr double kLongestWaitSeconds = 30.0;
    if (_failures == 0)
        Log::Warning(_writeError + "; the old file is kept and the changes will be retried");
    // The count is raised after this line, so the waits run 1, 2, 4, 8, 16 and then 30 seconds,
    // where 32 would exceed the cap.
    const double wait = std::min(kLongestWaitSeconds, kFirstRetrySeconds * std::pow(2.0, _failures));
    ++_failures;
    _retryAt = Now() + wait;
    // Save can write a clean store too; marking it dirty makes FlushIfDirty try again.
    _dirty = true;
}

}  // namespace engine
