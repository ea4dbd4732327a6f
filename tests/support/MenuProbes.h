#pragma once
// Buttons for the menu tests: items that write "A+" when selected, "A-" when unselected and "A!" when
// activated into one journal.
#include <string>
#include <vector>

#include "engine/MenuItem.h"

namespace testing_support {

using Journal = std::vector<std::string>;

class TrackedItem : public engine::MenuItem {
  public:
    static TrackedItem* create(Journal& journal, std::string name, engine::Vec2 centre,
                               engine::Size size = engine::Size(100, 100)) {
        return engine::createWith<TrackedItem>([&](TrackedItem* t) {
            t->journal_ = &journal;
            t->name_ = name;
            if (!t->initWithCallback([&journal, name](engine::Ref*) { journal.push_back(name + "!"); }))
                return false;
            t->setContentSize(size);
            t->setPosition(centre);
            return true;
        });
    }
    void selected() override {
        MenuItem::selected();
        journal_->push_back(name_ + "+");
    }
    void unselected() override {
        MenuItem::unselected();
        journal_->push_back(name_ + "-");
    }

  private:
    Journal* journal_ = nullptr;
    std::string name_;
};

}  // namespace testing_support
