#pragma once
// Log: the debug log. Every line goes to the trace as a `log` event and to each listener
// (the in-game log window subscribes); warnings and errors also go to stderr.

#include <functional>
#include <string>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    static void Info(const std::string& text);
    static void Warning(const std::string& text);
    static void Error(const std::string& text);
    static void Write(LogLevel level, const std::string& text);

    using Listener = std::function<void(LogLevel, const std::string&)>;
    // Returns an id for RemoveListener.
    static int AddListener(Listener listener);
    static void RemoveListener(int id);
    // Echo info lines to stderr too (the executable's --verbose).
    static void SetEchoInfo(bool echo);
};

}  // namespace engine
