#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/Director.h"
#include "engine/Log.h"
#include "sdl/DesktopWindow.h"
#include "sdl/FramePacer.h"
#include "sdl/SdlInput.h"
#include "sdl/SdlRenderer.h"

namespace engine {

struct DesktopWindow::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* sdlRenderer = nullptr;
    std::unique_ptr<SdlRenderer> renderer;
    SdlInput input;
    bool accelerated = false;
    bool vsync = false;
    bool open = false;
    bool quitRequested = false;
    bool sdlStarted = false;
    FramePacer pacer;
    std::function<void()> beforeFrame;
};

namespace {
// Seconds on SDL's steady high-resolution counter.
double secondsNow() {
    return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency());
}

// The display's vsync may pace the frames only when it refreshes at the game's frame rate: the game's clocks
// count frames, so a faster display must not speed the game up (the timed wait paces those).
bool displayMatchesFrameRate(SDL_Window* window, double interval) {
    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window), &mode) != 0 || mode.refresh_rate <= 0)
        return false;
    return std::fabs(mode.refresh_rate - 1.0 / interval) <= 1.0;
}

// SDL's stand-in drivers draw where nobody sees: a window program that starts on one has failed.
bool drawsNowhere(const char* driver) {
    return !driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}
}  // namespace

bool startDisplayVideo(std::string& problem) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        problem = SDL_GetError();
        return false;
    }
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if ((asked && *asked) || !drawsNowhere(SDL_GetCurrentVideoDriver())) return true;
    const char* first = SDL_GetCurrentVideoDriver();
    problem = std::string("only SDL's ") + (first ? first : "(no)") + " driver, which shows nothing";
    log("DesktopWindow: SDL started its %s video driver; trying the display drivers by name",
        first ? first : "(no)");
    SDL_VideoQuit();
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* name = SDL_GetVideoDriver(i);
        if (drawsNowhere(name)) continue;
        if (SDL_VideoInit(name) == 0) {
            problem.clear();
            return true;
        }
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return false;
}

DesktopWindow::DesktopWindow(const WindowOptions& o) : impl_(std::make_unique<Impl>()) {
    Impl& m = *impl_;
    if (std::string problem; !startDisplayVideo(problem)) {
        log("DesktopWindow: no display to open a window on: %s", problem.c_str());
        return;
    }
    m.sdlStarted = true;
    // Touch screens report fingers; keep the mouse and the fingers apart instead of mirroring each other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    Uint32 flags = SDL_WINDOW_SHOWN | (o.resizable ? SDL_WINDOW_RESIZABLE : 0);
    int w = o.width > 0 ? o.width : 640, h = o.height > 0 ? o.height : 960;
    m.window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!m.window) {
        log("DesktopWindow: cannot open a %dx%d window: %s", w, h, SDL_GetError());
        return;
    }
    Uint32 vsync = displayMatchesFrameRate(m.window, Director::get().getAnimationInterval())
                       ? SDL_RENDERER_PRESENTVSYNC
                       : 0;
    if (!o.softwareOnly) m.sdlRenderer = SDL_CreateRenderer(m.window, -1, SDL_RENDERER_ACCELERATED | vsync);
    m.accelerated = m.sdlRenderer != nullptr;
    if (!m.sdlRenderer) m.sdlRenderer = SDL_CreateRenderer(m.window, -1, SDL_RENDERER_SOFTWARE);
    if (!m.sdlRenderer) {
        log("DesktopWindow: no renderer for the window: %s", SDL_GetError());
        return;
    }
    SDL_RendererInfo info{};
    m.vsync = SDL_GetRendererInfo(m.sdlRenderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    m.renderer = std::make_unique<SdlRenderer>(m.sdlRenderer);
    int cw = w, ch = h;
    SDL_GetWindowSize(m.window, &cw, &ch);
    // Which display system and renderer a player's window got: the first thing to know of a report.
    const char* video = SDL_GetCurrentVideoDriver();
    log("DesktopWindow: %dx%d window on %s, %s renderer", cw, ch, video ? video : "no video driver",
        info.name ? info.name : "an unnamed");
    Director& d = Director::get();
    d.setWindowSize(Size(float(cw), float(ch)));
    d.setRenderer(m.renderer.get());
    m.open = true;
}

DesktopWindow::~DesktopWindow() {
    Impl& m = *impl_;
    Director& d = Director::get();
    if (m.renderer && d.getRenderer() == m.renderer.get()) d.setRenderer(nullptr);
    m.renderer.reset();  // before the SDL renderer that owns its textures
    if (m.sdlRenderer) SDL_DestroyRenderer(m.sdlRenderer);
    if (m.window) SDL_DestroyWindow(m.window);
    if (m.sdlStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool DesktopWindow::isValid() const {
    return impl_->renderer != nullptr;
}
bool DesktopWindow::isAccelerated() const {
    return impl_->accelerated;
}
bool DesktopWindow::isVsynced() const {
    return impl_->vsync;
}
void DesktopWindow::setOnEnterBackground(std::function<void()> fn) {
    impl_->input.onEnterBackground = std::move(fn);
}
void DesktopWindow::setOnEnterForeground(std::function<void()> fn) {
    impl_->input.onEnterForeground = std::move(fn);
}
void DesktopWindow::setBeforeFrame(std::function<void()> fn) {
    impl_->beforeFrame = std::move(fn);
}
void DesktopWindow::quit() {
    impl_->quitRequested = true;
}
Renderer* DesktopWindow::renderer() {
    return impl_->renderer.get();
}

Size DesktopWindow::pixelSize() const {
    int w = 0, h = 0;
    if (impl_->window) SDL_GetWindowSize(impl_->window, &w, &h);
    return Size(float(w), float(h));
}

bool DesktopWindow::runOneFrame() {
    Impl& m = *impl_;
    if (!m.open) return false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (!m.input.handle(e)) m.open = false;
    }
    if (m.quitRequested) m.open = false;
    if (!m.open) return false;
    if (m.beforeFrame) m.beforeFrame();
    Director& d = Director::get();
    // The game's clocks count frames, so every frame advances by exactly one interval.
    d.mainLoop(float(d.getAnimationInterval()));
    SDL_RenderPresent(m.sdlRenderer);
    return true;
}

void DesktopWindow::run() {
    Impl& m = *impl_;
    m.pacer.start(secondsNow());
    while (runOneFrame()) {
        // With vsync the present has usually waited already; the pacer then asks for no more. Otherwise the
        // thread sleeps until the next frame is due: nothing polls the clock.
        double wait = m.pacer.afterFrame(secondsNow(), Director::get().getAnimationInterval());
        auto ms = Uint32(std::lround(wait * 1000));
        if (m.input.isInBackground()) {
            // Nothing animates in the background; wake a little after the frame was due, or on an event.
            SDL_WaitEventTimeout(nullptr, int(ms) + 50);
        } else if (ms > 0) {
            SDL_Delay(ms);
        }
    }
}

}  // namespace engine
