#pragma once
// A fresh engine world per test: the director reset to a 640 x 960 window and design screen, a seeded
// random source, captured log lines, and helpers to step frames and inject input in design units.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/TextureCache.h"

namespace testing_support {

class EngineWorld : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Director& d = engine::Director::get();
        d.reset();
        d.setWindowSize(engine::Size(640, 960));
        d.setDesignResolution(engine::Size(640, 960), engine::ResolutionPolicy::ShowAll);
        engine::seedRandom(1);
        log_ = std::make_unique<LogCapture>();
    }
    void TearDown() override {
        // Decodes still in flight would post completions into the next test's world.
        engine::TextureCache::get().waitForWorkers();
        engine::Director::get().reset();
        log_.reset();
    }

    engine::Director& director() { return engine::Director::get(); }
    // Advances n frames of 1/60 s.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            beforeFrame();
            director().mainLoop(1.0f / 60);
        }
    }
    // Runs before every frame that step() (and so tap() and run()) advances.
    virtual void beforeFrame() {}
    void run(engine::Scene* scene) {
        director().runWithScene(scene);
        step();
    }
    // Design point to window pixels (y down), the form the host queues.
    engine::Vec2 toPixels(engine::Vec2 design) {
        engine::Rect vp = director().getViewport();
        float s = director().getScaleX();
        return engine::Vec2(vp.origin.x + design.x * s,
                            vp.origin.y + (director().getDesignSize().height - design.y) * s);
    }
    void touch(engine::TouchPhase phase, int id, float x, float y) {
        director().queueTouch(phase, id, toPixels(engine::Vec2(x, y)));
    }
    // A touch down and up in one frame.
    void tap(float x, float y, int id = 0) {
        touch(engine::TouchPhase::Began, id, x, y);
        touch(engine::TouchPhase::Ended, id, x, y);
        step();
    }
    bool logged(const std::string& needle) const { return log_->contains(needle); }
    std::vector<std::string> logs() const { return log_->lines(); }
    // How many captured lines contain `needle`.
    int countLogged(const std::string& needle) const {
        int n = 0;
        for (const std::string& line : logs()) n += line.find(needle) != std::string::npos;
        return n;
    }
    void clearLogs() { log_->clear(); }

  private:
    std::unique_ptr<LogCapture> log_;
};

}  // namespace testing_support
