#pragma once
// FilePrefsStore: the preferences store kept in `prefs.json` in the data folder: one JSON
// object, strings as JSON strings and integers as JSON numbers.
//
// Writing is durable: the whole object goes to a temporary file that is flushed to disk,
// renamed over the old file, and the folder is flushed, so a crash leaves the old or the new
// file, never a torn one. A file that cannot be read is moved aside under a time-stamped name
// (`prefs.json.unreadable-YYYYMMDD-HHMMSS`), reported in the log, and the run starts empty.
// A value of another kind than a string or an integer affects its key alone: it is reported,
// kept unread and written back as it was. Integers keep all 64 bits; integers beyond them and
// floats are kept unread, digit for digit. A `prefs.json.tmp` left by a killed run is removed.
//
// A write that fails (a full disk, a read-only folder) leaves the old file as it was. The store
// warns once, keeps the changes and tries again after 1 s, then 2, 4, ... up to every 30 s of
// unscaled time; the final flush at exit tries once more and logs an error when progress is
// still unsaved (SaveFailed()).

#include <string>

#include "engine/prefs/PrefsStore.h"

namespace engine {

class FilePrefsStore final : public PrefsStore {
public:
    // Creates the folder when missing and reads the file if there is one.
    explicit FilePrefsStore(std::string dataDir);
    ~FilePrefsStore() override;

    void Flush() override;
    void FinalFlush() override;
    bool SaveFailed() const override { return !_writeError.empty() && Dirty(); }

    const std::string& FilePath() const { return _path; }
    // Where an unreadable file was moved, "" when none was.
    const std::string& SetAsidePath() const { return _setAside; }
    // The last write error, "" after a good write.
    const std::string& WriteError() const { return _writeError; }

private:
    void Load();
    void RemoveLeftoverTemp();
    void SetAside(const std::string& reason);
    // Writes the file now; false (with _writeError set) when it could not.
    bool Write();
    void NoteWriteFailure();
    static double Now();

    std::string _dir;
    std::string _path;
    std::string _setAside;
    std::string _writeError;
    int _failures = 0;           // writes failed in a row
    double _retryAt = 0;         // unscaled seconds; no write before this after a failure
};

}  // namespace engine
