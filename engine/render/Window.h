#pragma once
// Window: the game's SDL window and its GL context (one per process).
//
// A window is portrait 9:16 by default (540 x 960, shrunk to fit a smaller display), resizable,
// and switches to desktop fullscreen and back with ToggleFullscreen (F11 or Alt+Enter, see the
// input system). An offscreen window uses SDL's offscreen video driver: no display is needed
// and GL still draws, which is how headless runs take screenshots and tests check pixels.
// The context is OpenGL 3.3 core, or OpenGL ES 3.0 when asked; the renderer uses the same
// shaders on both. Opening a window sets Screen's size; resizing keeps it up to date.

#include <memory>
#include <string>

namespace engine {

struct WindowSettings {
    std::string title = "Bladeline";
    int width = 540;  // window size in window coordinates (the units of pointer positions)
    int height = 960;
    bool offscreen = false;  // SDL's offscreen driver (forced), never shown
    bool gles = false;       // an OpenGL ES 3.0 context instead of OpenGL 3.3 core
    bool vsync = true;
    bool resizable = true;
    bool fullscreen = false;   // start in desktop fullscreen
    bool fitToDisplay = true;  // shrink (keeping the aspect) when the display is smaller
};

// What the event pump tells the window (the input system owns the one pump per frame).
struct WindowEvent {
    enum class Kind { CloseRequested, Resized, Minimized, Restored };
    Kind kind = Kind::Resized;
    int width = 0;  // new size, for Resized
    int height = 0;
};

class Window {
public:
    // Opens the window and makes its context current; nullptr with `error` set on failure.
    static std::unique_ptr<Window> Open(const WindowSettings& settings, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The open window, nullptr when there is none.
    static Window* Main();

    void SwapBuffers();
    // Window size in window coordinates, and the drawable size in pixels (larger on high-DPI).
    int Width() const { return _width; }
    int Height() const { return _height; }
    void DrawableSize(int& width, int& height) const;

    bool IsOffscreen() const { return _settings.offscreen; }
    bool IsGles() const { return _settings.gles; }
    bool IsMinimized() const { return _minimized; }
    bool IsFullscreen() const { return _fullscreen; }
    // Set when the user closes the window; the main loop then ends the run.
    bool CloseRequested() const { return _closeRequested; }
    void ToggleFullscreen();
    void SetVsync(bool on);
    void HandleEvent(const WindowEvent& event);

    // The first line of every shader for this context ("#version 330 core" or "#version 300 es").
    const char* GlslVersionLine() const;
    // GL version and renderer, for logs.
    const std::string& GlDescription() const { return _glDescription; }
    // The SDL_Window* and SDL_GLContext, for other engine modules (the interface overlay).
    void* NativeWindow() const { return _window; }
    void* NativeGlContext() const { return _context; }

private:
    Window() = default;
    WindowSettings _settings;
    void* _window = nullptr;
    void* _context = nullptr;
    int _width = 0;
    int _height = 0;
    bool _minimized = false;
    bool _fullscreen = false;
    bool _closeRequested = false;
    std::string _glDescription;
};

}  // namespace engine
