#include <SDL.h>

#include <cstdlib>
#include <string>

#include "engine/Director.h"
#include "engine/Log.h"
#include "sdl/DesktopWindow.h"
#include "sdl/SdlInput.h"
#include "sdl/SdlRenderer.h"

namespace engine {

bool parseWindowSize(const std::string& text, int& width, int& height) {
    std::size_t x = text.find_first_of("xX");
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
    auto number = [](const std::string& s, int& out) {
        if (s.empty() || s.size() > 5 || s.find_first_not_of("0123456789") != std::string::npos) return false;
        out = std::atoi(s.c_str());
        return out > 0;
    };
    int w = 0, h = 0;
    if (!number(text.substr(0, x), w) || !number(text.substr(x + 1), h)) return false;
    width = w;
    height = h;
    return true;
}

struct DesktopWindow::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* sdlRenderer = nullptr;
    std::unique_ptr<SdlRenderer> renderer;
    SdlInput input;
    bool accelerated = false;
    bool open = false;
    bool quitRequested = false;
    bool sdlStarted = false;
    Uint64 nextFrame = 0;
};

DesktopWindow::DesktopWindow(const WindowOptions& o) : impl_(std::make_unique<Impl>()) {
    Impl& m = *impl_;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log("DesktopWindow: SDL video could not start: %s", SDL_GetError());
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
    if (!o.softwareOnly) m.sdlRenderer = SDL_CreateRenderer(m.window, -1, SDL_RENDERER_ACCELERATED);
    m.accelerated = m.sdlRenderer != nullptr;
    if (!m.sdlRenderer) m.sdlRenderer = SDL_CreateRenderer(m.window, -1, SDL_RENDERER_SOFTWARE);
    if (!m.sdlRenderer) {
        log("DesktopWindow: no renderer for the window: %s", SDL_GetError());
        return;
    }
    m.renderer = std::make_unique<SdlRenderer>(m.sdlRenderer);
    int cw = w, ch = h;
    SDL_GetWindowSize(m.window, &cw, &ch);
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
void DesktopWindow::setOnEnterBackground(std::function<void()> fn) {
    impl_->input.onEnterBackground = std::move(fn);
}
void DesktopWindow::setOnEnterForeground(std::function<void()> fn) {
    impl_->input.onEnterForeground = std::move(fn);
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
    Director& d = Director::get();
    // The game's clocks count frames, so every frame advances by exactly one interval.
    d.mainLoop(float(d.getAnimationInterval()));
    SDL_RenderPresent(m.sdlRenderer);
    return true;
}

void DesktopWindow::run() {
    Impl& m = *impl_;
    Uint64 freq = SDL_GetPerformanceFrequency();
    m.nextFrame = SDL_GetPerformanceCounter();
    while (runOneFrame()) {
        Uint64 interval = Uint64(Director::get().getAnimationInterval() * double(freq));
        m.nextFrame += interval;
        Uint64 now = SDL_GetPerformanceCounter();
        if (now > m.nextFrame + 4 * interval) {
            m.nextFrame = now;  // fell far behind (a stall): carry on from now instead of rushing frames
        } else if (m.nextFrame > now) {
            Uint32 ms = Uint32((m.nextFrame - now) * 1000 / freq);
            // In the background nothing animates; wait for events a little longer than a frame.
            if (m.input.isInBackground())
                SDL_WaitEventTimeout(nullptr, int(ms) + 50);
            else if (ms > 1)
                SDL_Delay(ms - 1);
            while (SDL_GetPerformanceCounter() < m.nextFrame && !m.input.isInBackground()) {
            }
        }
    }
}

}  // namespace engine
