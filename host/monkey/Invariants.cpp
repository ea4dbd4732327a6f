/*
 * Tests the game's saved values, its scene trees and its number of live engine objects, giving
 * back the first broken rule as text or nullopt when all hold. The stored-value check reads the
 * raw settings first, then asks the game for its level records. The scene check walks a whole
 * tree, sorting nodes through a per-class cache, and raises the two seen counters on the way. The
 * object checks compare the engine's live count with a limit from the caller.
 */
#include "Invariants.h"

#include <charconv>
#include <cmath>
#include <typeinfo>
#include <vector>

#include "GameBinding.h"
#include "Global.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "engine/Transition.h"

namespace monkey {
namespace {

constexpr int kMaxFlowers = 3;

// Gives nullopt both for a good value and for a missing key. The type is tested before the number,
// so `integer` is read only from an Integer entry.
std::optional<std::string> storedCount(const std::vector<engine::SettingEntry>& entries, const char* what,
                                       const char* key) {
    for (const engine::SettingEntry& e : entries) {
        if (e.key != key) continue;
        if (e.type != engine::SettingType::Integer)
            return std::string(what) + " (" + key + ") is stored as no number";
        if (e.integer < 0)
            return std::string(what) + " (" + key + ") is negative: " + std::to_string(e.integer);
        return std::nullopt;
    }
    return std::nullopt;  // never written: the default stands
}

}  // namespace

bool validResult(const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Parsing stops at the first character that does not fit, so "3.5x" leaves `ptr` at the x and
    // fails. "inf" and "nan" do parse, which is why finiteness is tested separately.
    return !text.empty() && ec == std::errc() && ptr == end && std::isfinite(value) && value >= 0;
}

std::optional<std::string> Invariants::stored(std::optional<int> countdown) {
    const std::vector<engine::SettingEntry> entries = engine::SettingsStore::get().allValues();
    if (auto f = storedCount(entries, "hearts", "aixin")) return f;
    if (auto f = storedCount(entries, "coins", "myMoney")) return f;
    // The records are read as the game reads them: for the current game. Each level in turn is made the
    // current one between two frames, and the current game is put back before anything else runs.
    Global* g = Global::toIns();
    const int current = g->getGuanQia();
    std::optional<std::string> fault;
    // A fault ends the loop through its condition instead of returning, so the line that restores
    // the current game is reached either way.
    for (int i = 0; i < Global::kLevelCount && !fault; ++i) {
        const int scene = Global::getGQSX(i);
        g->setGuanQia(scene);
        const std::string result = g->eveGameScro();
        const int flowers = g->eveGameHua();
        if (!validResult(result))
            fault = "the best result of game " + std::to_string(scene) + " is no valid number: \"" + result +
                    "\"";
        else if (flowers < 0 || flowers > kMaxFlowers)
            fault = "the best flowers of game " + std::to_string(scene) +
                    " are out of 0..3: " + std::to_string(flowers);
    }
    g->setGuanQia(current);
    if (fault) return fault;
    if (countdown && *countdown < 0)
        return "the heart timer's left time is negative: " + std::to_string(*countdown);
    return std::nullopt;
}

std::optional<std::string> Invariants::layers(engine::Scene* running) {
    if (!running) return std::nullopt;
    // Each side of a transition is counted by itself: one pause layer in the outgoing scene and
    // one in the incoming scene break no rule.
    if (!running->isTransition()) return layersOf(running);
    auto* t = static_cast<engine::TransitionScene*>(running);
    if (t->getOutScene())
        if (auto f = layersOf(t->getOutScene())) return f;
    if (t->getInScene()) return layersOf(t->getInScene());
    return std::nullopt;
}

std::optional<std::string> Invariants::layersOf(engine::Scene* scene) {
    Count c;
    count(scene, c);
    // The comparison adds 0 or 1, so a scene with three result layers still counts once.
    resultsSeen_ += c.results > 0;
    pausesSeen_ += c.pauses > 0;
    // A plain Scene says nothing about which screen it shows, so the fault names its first child's
    // class instead.
    const std::string screen = sim::className(typeid(*scene)) == "Scene" && !scene->getChildren().empty()
                                   ? sim::className(typeid(*scene->getChildren().front()))
                                   : sim::className(typeid(*scene));
    if (c.results > 1)
        return "the scene of " + screen + " holds " + std::to_string(c.results) + " result layers (" +
               kResultLayer + ")";
    if (c.pauses > 1)
        return "the scene of " + screen + " holds " + std::to_string(c.pauses) + " pause layers (" +
               kPauseLayer + ")";
    return std::nullopt;
}

void Invariants::count(engine::Node* node, Count& c) {
    switch (kindOf(node)) {
        case 1:
            ++c.results;
            break;
        case 2:
            ++c.pauses;
            break;
        default:
            break;
    }
    // The recursion reaches layers nested at any depth, not just the scene's direct children.
    for (engine::Node* child : node->getChildren()) count(child, c);
}

int Invariants::kindOf(engine::Node* node) {
    const std::type_index type(typeid(*node));
    auto it = kinds_.find(type);
    if (it != kinds_.end()) return it->second;
    const std::string name = sim::className(typeid(*node));
    // The match is on the exact class name, so a subclass with another name gets 0. That 0 is
    // cached too, sparing ordinary nodes the name lookup next time.
    const int kind = name == kResultLayer ? 1 : name == kPauseLayer ? 2 : 0;
    kinds_.emplace(type, kind);
    return kind;
}

std::optional<std::string> Invariants::liveObjects(std::size_t ceiling) {
    const std::size_t live = engine::Ref::liveCount();
    if (live <= ceiling) return std::nullopt;
    return std::to_string(live) + " engine objects are alive, more than the ceiling of " +
           std::to_string(ceiling);
}

std::optional<std::string> Invariants::processEnded(std::size_t first) {
    const std::size_t live = engine::Ref::liveCount();
    // An equal count passes: with `first` at 40, 40 live objects are fine and 41 are a fault.
    if (live <= first) return std::nullopt;
    return "a restart left " + std::to_string(live) +
           " engine objects alive where the first ended process left " + std::to_string(first) +
           ": objects of the ended process outlived it";
}

}  // namespace monkey
