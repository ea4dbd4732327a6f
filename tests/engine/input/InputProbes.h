/*
 * Turns touch, key and activation calls into short strings such as "below:began0" or "A!", so a
 * test can check what was delivered, to whom and in what order, by comparing one vector. Layers
 * and buttons append to the caller's journal at the moment of the call, which interleaves entries
 * from different receivers in true call order. They keep only a pointer or reference to that
 * journal, so it has to outlive them.
 */
#pragma once
// Probes for input tests: layers and buttons that write what they hear into one journal.
#include <functional>
#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"

namespace input_probes {

using Journal = std::vector<std::string>;

// A layer taking touches one at a time (targeted) or as sets (standard), recording each call.
class ProbeLayer : public engine::Layer {
  public:
    static ProbeLayer* create(Journal& journal, std::string name, engine::TouchMode mode, int priority,
                              bool claims = true) {
        return engine::createWith<ProbeLayer>([&](ProbeLayer* l) {
            // Set before init() and before touch is turned on, because the handlers dereference
            // journal_ without a check.
            l->journal_ = &journal;
            l->name_ = std::move(name);
            l->claims_ = claims;
            if (!l->init()) return false;
            l->setTouchMode(mode);
            l->setTouchPriority(priority);
            l->setSwallowsTouches(true);
            l->setTouchEnabled(true);
            return true;
        });
    }
    bool ccTouchBegan(engine::Touch* t, engine::TouchEvent*) override {
        note("began", t);
        // A refused touch is still journalled: claims_ changes only the answer, not the record.
        return claims_;
    }
    void ccTouchMoved(engine::Touch* t, engine::TouchEvent*) override { note("moved", t); }
    void ccTouchEnded(engine::Touch* t, engine::TouchEvent*) override { note("ended", t); }
    void ccTouchCancelled(engine::Touch* t, engine::TouchEvent*) override { note("cancelled", t); }
    void ccTouchesBegan(const engine::TouchSet& s, engine::TouchEvent*) override { note("began", s); }
    void ccTouchesMoved(const engine::TouchSet& s, engine::TouchEvent*) override { note("moved", s); }
    void ccTouchesEnded(const engine::TouchSet& s, engine::TouchEvent*) override { note("ended", s); }
    void ccTouchesCancelled(const engine::TouchSet& s, engine::TouchEvent*) override { note("cancelled", s); }
    void keyBackClicked() override {
        journal_->push_back(name_ + ":back");
        // Runs after the entry is written, so whatever onBack appends comes later. An empty
        // std::function would throw when called, hence the test.
        if (onBack) onBack();
    }
    void keyMenuClicked() override { journal_->push_back(name_ + ":menu"); }

    std::function<void()> onBack;

  private:
    void note(const char* phase, engine::Touch* t) {
        journal_->push_back(name_ + ":" + phase + std::to_string(t->getID()));
    }
    void note(const char* phase, const engine::TouchSet& s) {
        std::string ids;
        // The ids are joined without a separator in the set's own order: fingers 0 and 1 in one
        // set give "began01".
        for (auto* t : s) ids += std::to_string(t->getID());
        journal_->push_back(name_ + ":" + phase + ids);
    }
    Journal* journal_ = nullptr;
    std::string name_;
    bool claims_ = true;
};

// A plain item of the given size centred at `centre` (in its menu's space) that logs "<name>!" when
// activated.
inline engine::MenuItem* button(Journal& journal, const std::string& name, engine::Vec2 centre,
                                engine::Size size = engine::Size(100, 100)) {
    // The name is captured by value, so the caller's string may be a temporary; the journal is
    // captured by reference.
    engine::MenuItem* item =
        engine::MenuItem::create([&journal, name](engine::Ref*) { journal.push_back(name + "!"); });
    item->setContentSize(size);
    item->setPosition(centre);
    return item;
}

}  // namespace input_probes
