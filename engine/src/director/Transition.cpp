#include "engine/Transition.h"

#include "engine/Director.h"
#include "engine/Renderer.h"

namespace engine {

bool TransitionScene::initWithScene(float duration, Scene* in) {
    if (!in || !Scene::init()) return false;
    duration_ = std::max(0.0f, duration);
    in_ = in;
    return true;
}

void TransitionScene::begin(Scene* outgoing) {
    out_ = outgoing;
    elapsed_ = 0;
    // The incoming scene enters at once so it is laid out and ticking while the effect plays.
    in_->onEnter();
}

void TransitionScene::finish() {
    in_.reset();
    out_.reset();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    if (in_) in_->cleanup();
    finish();
}

void TransitionScene::visit(Renderer& renderer, const Transform& parentWorld, uint8_t) {
    drawEffect(renderer, parentWorld, getProgress());
}

TransitionFade* TransitionFade::create(float duration, Scene* in, Color3 through) {
    return createWith<TransitionFade>([&](TransitionFade* t) {
        t->through_ = through;
        return t->initWithScene(duration, in);
    });
}

void TransitionFade::drawEffect(Renderer& renderer, const Transform& world, float p) {
    // First half: the old scene darkens; second half: the new one comes out of the colour.
    Scene* shown = p < 0.5f ? out_.get() : in_.get();
    float cover = p < 0.5f ? p * 2 : (1 - p) * 2;
    if (shown) shown->visit(renderer, world, 255);
    Size s = Director::get().getDesignSize();
    renderer.drawRect(world, s, Color4{through_.r, through_.g, through_.b, uint8_t(std::clamp(cover, 0.0f, 1.0f) * 255)});
}

TransitionPageTurn* TransitionPageTurn::create(float duration, Scene* in, bool backwards) {
    return createWith<TransitionPageTurn>([&](TransitionPageTurn* t) {
        t->backwards_ = backwards;
        return t->initWithScene(duration, in);
    });
}

void TransitionPageTurn::drawEffect(Renderer& renderer, const Transform& world, float p) {
    // The turning page narrows toward the spine at the left as it lifts, like a page seen edge-on.
    auto page = [&](Scene* s, float lift) {
        if (!s) return;
        Transform t = world;
        t.a *= (1 - lift);
        t.b *= (1 - lift);
        s->visit(renderer, t, 255);
        Size size = Director::get().getDesignSize();
        renderer.drawRect(t, size, Color4{0, 0, 0, uint8_t(lift * 120)});
    };
    if (!backwards_) {
        if (in_) in_->visit(renderer, world, 255);
        page(out_.get(), p);
    } else {
        if (out_) out_->visit(renderer, world, 255);
        page(in_.get(), 1 - p);
    }
}

}  // namespace engine
