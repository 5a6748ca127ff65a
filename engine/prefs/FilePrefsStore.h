#pragma once
// FilePrefsStore: the preferences store kept in `prefs.json` in the data folder: one JSON
// object, strings as JSON strings and integers as JSON numbers.
//
// Writing is durable: the whole object goes to a temporary file that is flushed to disk,
// renamed over the old file, and the folder is flushed, so a crash leaves the old or the new
// file, never a torn one. A file that cannot be read is moved aside under a time-stamped name
// (`prefs.json.unreadable-YYYYMMDD-HHMMSS`), reported in the log, and the run starts empty.

#include <string>

#include "engine/prefs/PrefsStore.h"

namespace engine {

class FilePrefsStore final : public PrefsStore {
public:
    // Creates the folder when missing and reads the file if there is one.
    explicit FilePrefsStore(std::string dataDir);
    ~FilePrefsStore() override;

    void Flush() override;

    const std::string& FilePath() const { return _path; }
    // Where an unreadable file was moved, "" when none was.
    const std::string& SetAsidePath() const { return _setAside; }
    // The last write error, "" after a good write.
    const std::string& WriteError() const { return _writeError; }

private:
    void Load();
    void SetAside(const std::string& reason);

    std::string _dir;
    std::string _path;
    std::string _setAside;
    std::string _writeError;
};

}  // namespace engine
