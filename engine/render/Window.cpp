/*
 * Opens the process's one SDL window together with its GL context, and keeps its size and its
 * fullscreen and minimised flags current. Window::Open works in a fixed order: SDL video, context
 * attributes, window, context, GL entry points, then the values read back from the live window and
 * context. A window is published through g_main, which Main() returns, once all of that has
 * succeeded, and the destructor withdraws it. Later size changes arrive through HandleEvent, which
 * passes them on to Screen.
 */
#include "engine/render/Window.h"

#include <SDL.h>

#include <algorithm>

#include <fmt/core.h>

#include "engine/render/Screen.h"
#include "engine/render/detail/Gl.h"

namespace engine {
namespace {

// Not an owner: the unique_ptr returned by Open owns the window, and its destructor clears this
// pointer.
Window* g_main = nullptr;
constexpr float kDisplayMargin = 0.9f;  // share of the usable display height a fitted window takes

bool StartVideo(bool offscreen, std::string& error) {
    if (offscreen) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    const int result = SDL_InitSubSystem(SDL_INIT_VIDEO);
    // SDL reads the driver hint while the video subsystem starts, so it can be reset straight
    // afterwards without affecting this window.
    if (offscreen) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (result != 0) {
        error = fmt::format("cannot start SDL video{}: {}", offscreen ? " (offscreen driver)" : "",
                            SDL_GetError());
        return false;
    }
    return true;
}

void FitToDisplay(int& width, int& height) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.h <= 0) return;
    const int maxHeight = static_cast<int>(usable.h * kDisplayMargin);
    const int maxWidth = static_cast<int>(usable.w * kDisplayMargin);
    // The 1.0 keeps a window that already fits from being enlarged. One scale serves both sides,
    // which keeps the aspect: 540 x 960 with 1280 x 800 usable gives min(1, 1152/540, 720/960) =
    // 0.75, so 405 x 720.
    const float scale =
        std::min({1.0f, float(maxHeight) / float(height), float(maxWidth) / float(width)});
    width = std::max(1, static_cast<int>(width * scale));
    height = std::max(1, static_cast<int>(height * scale));
}

void SetContextAttributes(bool gles) {
    // SDL keeps these attributes globally and uses them when it creates the window, so this must
    // run before SDL_CreateWindow. The reset drops values left by earlier callers.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE,
                        8);  // matches the scene target, so GLES can resolve into it
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowSettings& settings, std::string& error) {
    if (g_main) {
        error = "a window is already open";
        return nullptr;
    }
    if (!StartVideo(settings.offscreen, error)) return nullptr;
    // Touches are read as touches; SDL must not also turn them into mouse clicks.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");

    std::unique_ptr<Window> window(new Window());
    window->_settings = settings;
    int width = std::max(1, settings.width), height = std::max(1, settings.height);
    if (settings.fitToDisplay && !settings.offscreen) FitToDisplay(width, height);

    SetContextAttributes(settings.gles);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.offscreen) flags |= SDL_WINDOW_HIDDEN;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* sdlWindow = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                             SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!sdlWindow) {
        error = fmt::format("cannot open a window: {}", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // Stored before the context is made, so that the early returns below still let the destructor
    // destroy the SDL window.
    window->_window = sdlWindow;
    SDL_GLContext context = SDL_GL_CreateContext(sdlWindow);
    if (!context) {
        error = fmt::format("cannot create an {} context: {}",
                            settings.gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core", SDL_GetError());
        return nullptr;  // the destructor closes the window
    }
    window->_context = context;
    // Needs the context that SDL_GL_CreateContext has just made current; the GL calls further down
    // go through the table filled here.
    if (std::string missing = detail::Gl().Load(settings.gles); !missing.empty()) {
        error = fmt::format("the GL context lacks {}", missing);
        return nullptr;
    }
    window->SetVsync(settings.vsync);
    window->_fullscreen = settings.fullscreen;
    // The size granted can differ from the one requested, for example in desktop fullscreen, so it
    // is read back before Screen is told.
    SDL_GetWindowSize(sdlWindow, &window->_width, &window->_height);
    Screen::SetSize(window->_width, window->_height);
    auto& gl = detail::Gl();
    window->_glDescription =
        fmt::format("{} on {}", reinterpret_cast<const char*>(gl.GetString(GL_VERSION)),
                    reinterpret_cast<const char*>(gl.GetString(GL_RENDERER)));
    // Set last, so that a failed attempt leaves no main window behind.
    g_main = window.get();
    return window;
}

Window::~Window() {
    if (g_main == this) g_main = nullptr;
    if (_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
    if (_window) SDL_DestroyWindow(static_cast<SDL_Window*>(_window));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Window* Window::Main() {
    return g_main;
}

void Window::SwapBuffers() {
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(_window));
}

void Window::DrawableSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(_window), &width, &height);
    // Falls back to the last known window size when SDL reports an empty drawable.
    if (width <= 0 || height <= 0) {
        width = _width;
        height = _height;
    }
}

void Window::ToggleFullscreen() {
    if (_settings.offscreen) return;
    _fullscreen = !_fullscreen;
    SDL_SetWindowFullscreen(static_cast<SDL_Window*>(_window),
                            _fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void Window::SetVsync(bool on) {
    _settings.vsync = on;
    SDL_GL_SetSwapInterval(on ? 1 : 0);
}

void Window::HandleEvent(const WindowEvent& event) {
    switch (event.kind) {
        case WindowEvent::Kind::CloseRequested:
            _closeRequested = true;
            break;
        case WindowEvent::Kind::Resized:
            // An empty size is ignored, so Width(), Height() and Screen keep the last usable
            // values.
            if (event.width > 0 && event.height > 0) {
                _width = event.width;
                _height = event.height;
                Screen::SetSize(_width, _height);
            }
            break;
        case WindowEvent::Kind::Minimized:
            _minimized = true;
            break;
        case WindowEvent::Kind::Restored:
            _minimized = false;
            break;
    }
}

const char* Window::GlslVersionLine() const {
    // Has to agree with the versions requested in SetContextAttributes.
    return _settings.gles ? "#version 300 es" : "#version 330 core";
}

}  // namespace engine
