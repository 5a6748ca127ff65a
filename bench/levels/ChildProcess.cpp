/*
 * Forks, plays the run in the child and sends the figures to the parent as raw bytes. The parent
 * reads to end of file, decodes, and only then collects the child's exit status, which can replace
 * the error text. The bytes carry no field names, so Encode and Decode must handle the same fields
 * with the same types in the same order. Both ends are the same program image, so the host's own
 * byte layout serves.
 */
#include "bench/levels/ChildProcess.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace level_bench {

namespace {

RunFigures Failure(std::string error) {
    RunFigures f;
    f.error = std::move(error);
    return f;
}

// The figures as one flat byte string: each list as its length and its items, then the counts
// and the error text.
template <class T>
void Put(std::string& out, const T& value) {
    // Copies the object's bytes as they lie in memory, so T must be trivially copyable.
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}
template <class T>
void PutList(std::string& out, const std::vector<T>& values) {
    // The count has a fixed width that GetList reads back: two doubles take 8 + 16 = 24 bytes.
    Put(out, static_cast<uint64_t>(values.size()));
    out.append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
}

// A cursor over the bytes, which must outlive it. Once ok turns false it stays false, so Decode
// can check it once at the end.
struct Reader {
    const std::string& in;
    size_t at = 0;
    bool ok = true;

    template <class T>
    void Get(T& value) {
        if (at + sizeof value > in.size()) {
            ok = false;
            return;
        }
        std::memcpy(&value, in.data() + at, sizeof value);
        at += sizeof value;
    }
    template <class T>
    void GetList(std::vector<T>& values) {
        uint64_t n = 0;
        Get(n);
        if (!ok || at + n * sizeof(T) > in.size()) {
            ok = false;
            return;
        }
        values.resize(n);
        std::memcpy(values.data(), in.data() + at, n * sizeof(T));
        at += n * sizeof(T);
    }
};

std::string Encode(const RunFigures& f) {
    std::string out;
    PutList(out, f.playFrameNs);
    PutList(out, f.loadNs);
    PutList(out, f.firstFrameNs);
    PutList(out, f.levelEnds);
    Put(out, static_cast<int64_t>(f.frames));
    Put(out, static_cast<int64_t>(f.peakResidentKb));
    PutList(out, std::vector<char>(f.error.begin(), f.error.end()));
    return out;
}

RunFigures Decode(const std::string& in) {
    RunFigures f;
    Reader r{in};
    r.GetList(f.playFrameNs);
    r.GetList(f.loadNs);
    r.GetList(f.firstFrameNs);
    r.GetList(f.levelEnds);
    int64_t frames = 0, peak = 0;
    r.Get(frames);
    r.Get(peak);
    std::vector<char> error;
    r.GetList(error);
    f.frames = frames;
    f.peakResidentKb = peak;
    f.error.assign(error.begin(), error.end());
    // Also covers an empty stream, from a child that died before writing.
    if (!r.ok) f.error = "the run's child process ended without its figures";
    return f;
}

// A write may take only part of the bytes, so the loop resumes where it stopped. On failure it
// gives up, and the parent finds the stream too short.
void WriteAll(int fd, const std::string& bytes) {
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

std::string ReadAll(int fd) {
    std::string out;
    char buffer[1 << 16];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) out.append(buffer, n);
    return out;
}

}  // namespace

RunFigures PlayRunInChild(const RunRequest& request) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return Failure("cannot make a pipe");
    const pid_t child = ::fork();
    if (child < 0) return Failure("cannot fork");
    if (child == 0) {
        ::close(pipeFds[0]);
        // The child leaves through _exit, which skips exit handlers and does not flush output
        // buffers inherited from the parent, so buffered text is not printed twice.
        WriteAll(pipeFds[1], Encode(PlayRun(request)));
        ::close(pipeFds[1]);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    // The parent has closed its write end, without which read would never reach end of file.
    // Reading comes before waitpid because a pipe holds little: a child with more to send would
    // block while the parent waited for it.
    RunFigures figures = Decode(ReadAll(pipeFds[0]));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The number shown is the raw wait status: on Linux, exit code 1 appears as 256.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        figures.error = "the run's child process failed (status " + std::to_string(status) + ")";
    return figures;
}

}  // namespace level_bench
