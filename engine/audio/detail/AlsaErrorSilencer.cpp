#include "engine/audio/detail/AlsaErrorSilencer.h"

#include <dlfcn.h>

namespace engine::detail {
namespace {

// ALSA's error handler type: snd_lib_error_handler_t.
using ErrorHandler = void (*)(const char* file, int line, const char* function, int err,
                              const char* fmt, ...);
using SetErrorHandler = int (*)(ErrorHandler handler);

void IgnoreError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

// The library is opened by name, as SDL opens it, so both share the one loaded copy and its
// handler; nothing is linked against ALSA.
AlsaErrorSilencer::AlsaErrorSilencer() {
    _library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!_library) return;
    _setHandler = dlsym(_library, "snd_lib_error_set_handler");
    if (_setHandler) reinterpret_cast<SetErrorHandler>(_setHandler)(&IgnoreError);
}

AlsaErrorSilencer::~AlsaErrorSilencer() {
    if (_setHandler) reinterpret_cast<SetErrorHandler>(_setHandler)(nullptr);  // ALSA's default
    if (_library) dlclose(_library);
}

}  // namespace engine::detail
