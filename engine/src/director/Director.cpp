/*
 * Drives the frame loop and owns the scene stack. mainLoop() runs posted tasks, delivers queued
 * input, updates scheduler and actions, advances a transition, then applies a scene change and
 * draws. Scene calls only record a request, which applySceneChange() carries out late in the
 * frame, so code running earlier in that frame still sees the old scene. Touches and keys likewise
 * wait in a queue until the loop takes them. Only the task list has a lock; the rest has to be
 * used from the thread that runs the loop.
 */
#include "engine/Director.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "engine/Action.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/TouchDispatcher.h"
#include "engine/Transition.h"

namespace engine {

struct Director::Impl {
    Scheduler scheduler;
    ActionManager actions;
    TouchDispatcher touches;
    KeypadDispatcher keypad;

    std::vector<RefPtr<Scene>> stack;  // real scenes; the top one is shown once any transition ends
    RefPtr<Scene> running;             // the shown scene: the top of the stack, or a transition
    bool cleanupOutgoing = true;       // for the transition in flight

    enum class Op { Replace, Push, Pop };
    struct Request {
        Op op;
        RefPtr<Scene> scene;
    };
    std::optional<Request> pending;  // the latest request wins

    std::mutex taskMutex;
    std::vector<std::function<void()>> tasks, runningTasks;

    std::vector<QueuedInput> input, deliveringInput;
    std::function<void(const QueuedInput&)> inputObserver;
    std::unordered_map<int, RefPtr<Touch>> activeTouches;
    TouchSet oneTouch;

    TransitionScene* transition() const {
        return running && running->isTransition() ? static_cast<TransitionScene*>(running.get()) : nullptr;
    }
};

Director& Director::get() {
    static Director* director = new Director();  // lives to the end of the process
    return *director;
}

Director::Director() : impl_(std::make_unique<Impl>()) { impl_->oneTouch.reserve(1); }
Director::~Director() = default;

void Director::runWithScene(Scene* scene) {
    if (!impl_->stack.empty() || impl_->pending) {
        log("Director::runWithScene: a scene already runs; replacing it");
    }
    replaceScene(scene);
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        log("Director::replaceScene: null scene ignored");
        return;
    }
    impl_->pending = Impl::Request{Impl::Op::Replace, scene};
}

void Director::pushScene(Scene* scene) {
    if (!scene) {
        log("Director::pushScene: null scene ignored");
        return;
    }
    impl_->pending = Impl::Request{Impl::Op::Push, scene};
}

// The stack depth is checked when the request is applied, not here. As there is a single request
// slot, a pop right after a push in the same frame drops the push instead of undoing it.
void Director::popScene() { impl_->pending = Impl::Request{Impl::Op::Pop, nullptr}; }

Scene* Director::getRunningScene() const { return impl_->running.get(); }
bool Director::isInTransition() const { return impl_->transition() != nullptr; }
std::size_t Director::sceneStackDepth() const { return impl_->stack.size(); }

void Director::stopAnimation() { animating_ = false; }
void Director::startAnimation() { animating_ = true; }

void Director::setWindowSize(Size pixels) {
    window_ = pixels;
    updateLayout();
}

void Director::setDesignResolution(Size design, ResolutionPolicy policy) {
    design_ = design;
    policy_ = policy;
    updateLayout();
}

void Director::updateLayout() {
    // An empty size would divide by zero here, or give a scale of zero that windowToDesign()
    // divides by, so the previous layout stays.
    if (design_.width <= 0 || design_.height <= 0 || window_.width <= 0 || window_.height <= 0) {
        log("Director: window %gx%g or design %gx%g is empty; layout unchanged", window_.width, window_.height,
            design_.width, design_.height);
        return;
    }
    float sx = window_.width / design_.width, sy = window_.height / design_.height;
    // FillCrop takes the larger scale and lets the design overflow the window; otherwise the
    // smaller one is used and bars may remain. A 960x640 design in a 1920x1080 window scales by 2
    // with the viewport at (0, -100), or by 1.6875 with it at (150, 0).
    float s = policy_ == ResolutionPolicy::FillCrop ? std::max(sx, sy) : std::min(sx, sy);
    scaleX_ = scaleY_ = s;
    float vw = design_.width * s, vh = design_.height * s;
    viewport_ = Rect((window_.width - vw) * 0.5f, (window_.height - vh) * 0.5f, vw, vh);
}

Size Director::getVisibleSize() const {
    if (policy_ == ResolutionPolicy::ShowAll) return design_;
    // With FillCrop in that example, 1080 / 2 = 540 of the 640 design units in height stay
    // visible, and getVisibleOrigin() returns (0, 50).
    return Size(std::min(design_.width, window_.width / scaleX_), std::min(design_.height, window_.height / scaleY_));
}

Vec2 Director::getVisibleOrigin() const {
    Size v = getVisibleSize();
    return Vec2((design_.width - v.width) * 0.5f, (design_.height - v.height) * 0.5f);
}

Vec2 Director::windowToDesign(Vec2 px) const {
    // Window y grows downward and design y upward, hence the subtraction. With the viewport at
    // (150, 0) and scale 1.6875, pixel (960, 540) becomes (480, 320), the centre of a 960x640
    // design.
    return Vec2((px.x - viewport_.origin.x) / scaleX_, design_.height - (px.y - viewport_.origin.y) / scaleY_);
}

void Director::postToMainThread(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(impl_->taskMutex);
    impl_->tasks.push_back(std::move(fn));
}

void Director::queueTouch(TouchPhase phase, int id, Vec2 pixels) {
    // Pixels are stored raw and converted on delivery, so the layout of that moment applies.
    // Key::Back only fills the field, as isKey is false.
    const QueuedInput e{false, Key::Back, phase, id, pixels};
    impl_->input.push_back(e);
    if (impl_->inputObserver) impl_->inputObserver(e);
}

void Director::queueKey(Key key) {
    const QueuedInput e{true, key, TouchPhase::Began, 0, Vec2()};
    impl_->input.push_back(e);
    if (impl_->inputObserver) impl_->inputObserver(e);
}

void Director::setInputObserver(std::function<void(const QueuedInput&)> observer) {
    impl_->inputObserver = std::move(observer);
}

Scheduler& Director::getScheduler() { return impl_->scheduler; }
ActionManager& Director::getActionManager() { return impl_->actions; }
TouchDispatcher& Director::getTouchDispatcher() { return impl_->touches; }
KeypadDispatcher& Director::getKeypadDispatcher() { return impl_->keypad; }

void Director::deliverInput() {
    Impl& m = *impl_;
    // Input queued by a handler during delivery lands in the emptied queue and waits for the next
    // frame.
    m.deliveringInput.swap(m.input);
    // No touches reach either scene while a transition runs.
    m.touches.setEnabled(!m.transition());
    for (const QueuedInput& e : m.deliveringInput) {
        if (e.isKey) {
            m.keypad.dispatch(e.key);
            continue;
        }
        Vec2 at = windowToDesign(e.pixels);
        // Keeps the touch alive through the dispatch below, even after an up or cancel has removed
        // it from activeTouches.
        RefPtr<Touch> touch;
        auto it = m.activeTouches.find(e.id);
        if (e.phase == TouchPhase::Began) {
            if (it != m.activeTouches.end()) {
                // A second down for the same finger without an up: end the first one cleanly.
                m.oneTouch.assign(1, it->second.get());
                m.touches.dispatch(TouchPhase::Cancelled, m.oneTouch);
                m.activeTouches.erase(it);
            }
            touch = Touch::create(e.id, at);
            m.activeTouches.emplace(e.id, touch);
        } else {
            if (it == m.activeTouches.end()) continue;  // a move or up without its down
            touch = it->second;
            touch->moveTo(at);
            if (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Cancelled) m.activeTouches.erase(it);
        }
        m.oneTouch.assign(1, touch.get());
        m.touches.dispatch(e.phase, m.oneTouch);
    }
    m.deliveringInput.clear();
    m.oneTouch.clear();
}

void Director::applySceneChange() {
    Impl& m = *impl_;
    if (TransitionScene* t = m.transition()) {
        // A running transition holds back a pending request until it has finished.
        if (!t->isFinished()) return;
        RefPtr<TransitionScene> keep(t);
        // Both scenes are taken before finish(), which drops the transition's own references.
        RefPtr<Scene> out(t->getOutScene());
        RefPtr<Scene> in(t->getInScene());
        t->finish();
        if (out) {
            if (out->isRunning()) out->onExit();
            if (m.cleanupOutgoing) out->cleanup();
        }
        m.running = in;
        // begin() already called onEnter() on this scene, so only the second notice is due.
        in->onEnterTransitionDidFinish();
    }
    if (!m.pending) return;
    Impl::Request req = std::move(*m.pending);
    // The slot is emptied before scene hooks run, so a request made from onEnter() or onExit() is
    // kept for the next frame.
    m.pending.reset();

    RefPtr<Scene> out = m.running;
    RefPtr<Scene> in;
    bool cleanupOut = true;
    switch (req.op) {
        case Impl::Op::Replace: {
            TransitionScene* tr = req.scene->isTransition() ? static_cast<TransitionScene*>(req.scene.get()) : nullptr;
            // The stack gets the scene inside the transition, since the transition itself is
            // dropped once it has played.
            Scene* real = tr ? tr->getInScene() : req.scene.get();
            if (m.stack.empty()) m.stack.push_back(real);
            else m.stack.back() = real;
            in = req.scene;
            break;
        }
        case Impl::Op::Push: {
            TransitionScene* tr = req.scene->isTransition() ? static_cast<TransitionScene*>(req.scene.get()) : nullptr;
            m.stack.push_back(tr ? tr->getInScene() : req.scene.get());
            in = req.scene;
            // The covered scene exits but is not cleaned up, so a later pop can enter it again.
            cleanupOut = false;
            break;
        }
        case Impl::Op::Pop:
            if (m.stack.size() <= 1) {
                log("Director::popScene: no covered scene to return to; ignored");
                return;
            }
            m.stack.pop_back();
            in = m.stack.back();
            break;
    }
    if (in->isTransition()) {
        m.cleanupOutgoing = cleanupOut;
        // The old scene is not exited here; that waits until the transition has finished. running
        // is set first, so isInTransition() is already true when begin() enters the new scene.
        m.running = in;
        static_cast<TransitionScene*>(in.get())->begin(out.get());
        return;
    }
    if (out) {
        if (out->isRunning()) out->onExit();
        if (cleanupOut) out->cleanup();
    }
    m.running = in;
    in->onEnter();
    in->onEnterTransitionDidFinish();
}

void Director::mainLoop(float dt) {
    Impl& m = *impl_;
    // While stopped, tasks, input and scene requests wait and the clocks stand still; just the
    // autorelease pool is drained.
    if (animating_) {
        // The fixed step is snapped to the exact frame interval so clocks that count it do not drift.
        double step = std::fabs(dt - interval_) < 1e-6 ? interval_ : double(dt);
        {
            std::lock_guard<std::mutex> lock(m.taskMutex);
            // Swapped under the lock but run outside it, so a task may post another, which runs in
            // the next frame.
            m.runningTasks.swap(m.tasks);
        }
        for (auto& task : m.runningTasks) task();
        m.runningTasks.clear();
        deliverInput();
        m.scheduler.update(step);
        m.actions.update(float(step));
        if (TransitionScene* t = m.transition()) t->advance(float(step));
        // Comes after the updates and before drawing, so a new scene appears in this same frame.
        applySceneChange();
        if (renderer_) {
            renderer_->beginFrame(Color4{0, 0, 0, 255});
            drawScene(*renderer_);
            renderer_->endFrame();
        }
        ++frames_;
        time_ += step;
    }
    drainAutoreleasePool();
}

void Director::drawScene(Renderer& renderer) {
    if (impl_->running) impl_->running->visit(renderer, Transform::identity(), 255);
}

void Director::reset() {
    Impl& m = *impl_;
    m.pending.reset();
    RefPtr<Scene> running = std::move(m.running);
    m.running.reset();
    if (running) {
        if (running->isRunning()) running->onExit();
        running->cleanup();
    }
    if (TransitionScene* t = running && running->isTransition() ? static_cast<TransitionScene*>(running.get()) : nullptr)
        t->finish();
    for (auto& s : m.stack) {
        if (s->isRunning()) s->onExit();
        s->cleanup();
    }
    m.stack.clear();
    running.reset();
    m.activeTouches.clear();
    m.input.clear();
    m.inputObserver = nullptr;
    {
        std::lock_guard<std::mutex> lock(m.taskMutex);
        m.tasks.clear();
    }
    // Cleared after the scenes, whose exit and cleanup hooks may still use these services.
    m.actions.clear();
    m.scheduler.clear();
    m.touches.removeAllHandlers();
    m.touches.setEnabled(true);
    m.keypad.clear();
    NotificationCenter::get().clear();
    drainAutoreleasePool();
    animating_ = true;
    frames_ = 0;
    time_ = 0;
    renderer_ = nullptr;
}

}  // namespace engine
