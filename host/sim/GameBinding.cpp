#include "GameBinding.h"

#include <cxxabi.h>

#include <cstdlib>
#include <thread>
#include <typeinfo>

#include "Global.h"
#include "GlobalSchedule.h"
#include "HostBridge.h"
#include "SceneRegistry.h"
#include "ScreenState.h"
#include "ScriptedHost.h"
#include "TimeData.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace sim {

std::string className(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    std::size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

GameBinding::GameBinding(std::optional<int64_t> wall, std::optional<int64_t> uptime) {
    auto host = std::make_unique<ScriptedHost>(wall.value_or(ScriptedHost::kDefaultWall),
                                               uptime.value_or(ScriptedHost::kDefaultUptime));
    host_ = host.get();
    HostBridge::install(std::move(host));
}

GameBinding::~GameBinding() {
    HostBridge::install(nullptr);
}

bool GameBinding::launch(std::optional<int> startScene, std::string& error) {
    app_ = std::make_unique<AppDelegate>();
    app_->applicationDidFinishLaunching();
    if (!startScene) return true;
    // A game started directly is the current game, as the level map makes it: its records, teach
    // counts and the result screen's roads all read these.
    const int level = Global::levelIndexOfScene(*startScene);
    if (level >= 0) {
        Global::toIns()->setGuanQia(*startScene);
        Global::toIns()->setGQSXNUM(level);
    }
    engine::Scene* scene = SceneRegistry::create(*startScene);
    if (!scene) {
        error = "the scene registry has no screen " + std::to_string(*startScene);
        return false;
    }
    engine::Director::get().replaceScene(scene);
    return true;
}

bool GameBinding::hasScene(int number) {
    return SceneRegistry::find(number) != nullptr;
}

std::vector<std::pair<int, std::string>> GameBinding::scenes() {
    std::vector<std::pair<int, std::string>> out;
    for (const SceneEntry& e : SceneRegistry::entries()) out.emplace_back(e.number, e.name);
    return out;
}

void GameBinding::shutdown() {
    // What a new process would find: the in-memory game values at their initial values, no heart
    // countdown (releasing the one instance ends it; the next launch starts the only one) and a trusted
    // clock that has written nothing yet.
    if (GlobalSchedule* countdown = GlobalSchedule::m_pSchedule) countdown->release();
    Global::toIns()->init();
    TimeData::getInstance()->reset();
    app_.reset();
}

void GameBinding::enterBackground() {
    if (app_) app_->applicationDidEnterBackground();
}

void GameBinding::enterForeground() {
    if (app_) app_->applicationWillEnterForeground();
}

void GameBinding::hostPause() {
    // The host calls in on a thread of its own; joined at once so the run stays reproducible.
    std::thread hostThread([] { TimeData::getInstance()->setGameExitTime(); });
    hostThread.join();
}

void GameBinding::timePasses(int64_t seconds) {
    host_->advance(double(seconds));
}

void GameBinding::moveWall(double seconds) {
    host_->moveWall(seconds);
}

void GameBinding::reboot() {
    host_->reboot();
}

HostState GameBinding::host() {
    HostState s;
    s.wall = host_->wallClockSec();
    s.uptime = host_->getSystemUpdateTimeSec();
    s.finishRequests = host_->finishCount();
    return s;
}

std::vector<std::pair<std::string, std::string>> GameBinding::properties() {
    return gameProperties();
}

std::vector<std::pair<std::string, std::string>> GameBinding::gameProperties() {
    std::vector<std::pair<std::string, std::string>> out;
    for (const Global::Property& p : Global::toIns()->properties()) out.emplace_back(p.name, p.toJson());
    return out;
}

bool GameBinding::setProperty(const std::string& name, const std::string& text, std::string& error) {
    for (const Global::Property& p : Global::toIns()->properties()) {
        if (name != p.name) continue;
        if (p.fromText(text)) return true;
        error = "set: " + name + " does not take the value " + text;
        return false;
    }
    error = "set: Global has no property " + name;
    return false;
}

std::optional<int> GameBinding::countdown() {
    return heartCountdown();
}

std::optional<int> GameBinding::heartCountdown() {
    if (GlobalSchedule* s = GlobalSchedule::m_pSchedule) return s->getLeftTime();
    return std::nullopt;
}

namespace {

bool isRegistered(const std::string& className) {
    for (const SceneEntry& e : SceneRegistry::entries())
        if (className == e.name) return true;
    return false;
}

// The first node in drawing order, at or under `node`, that describes a play state.
const ScreenState* firstScreenState(engine::Node* node) {
    if (const auto* state = dynamic_cast<const ScreenState*>(node)) return state;
    for (engine::Node* child : node->getChildren())
        if (const ScreenState* state = firstScreenState(child)) return state;
    return nullptr;
}

// The first layer, in drawing order, that takes the whole screen over.
const ScreenState* screenTakeover(engine::Node* node) {
    if (const auto* state = dynamic_cast<const ScreenState*>(node); state && state->takesOverScreen())
        return state;
    for (engine::Node* child : node->getChildren())
        if (const ScreenState* state = screenTakeover(child)) return state;
    return nullptr;
}

// The screen's own layer (the scene's child named in the registry) when it describes itself; else any
// layer of the scene that does, a dialog or an overlay, the first in drawing order.
const ScreenState* screenStateOf(engine::Scene* scene) {
    for (engine::Node* child : scene->getChildren()) {
        const auto* state = dynamic_cast<const ScreenState*>(child);
        if (state && isRegistered(className(typeid(*child)))) return state;
    }
    return firstScreenState(scene);
}

}  // namespace

PlayState GameBinding::playState(engine::Scene* scene) {
    return playStateOf(scene);
}

PlayState GameBinding::playStateOf(engine::Scene* scene) {
    PlayState out;
    const ScreenState* state = screenStateOf(scene);
    if (!state) return out;
    const ScreenState* takeover = screenTakeover(scene);
    engine::json::Writer game;
    (takeover ? takeover : state)->describeGame(game);
    if (game.str().empty())
        engine::log("runner: the screen wrote no play state");
    else
        out.game = game.str();
    engine::json::Writer round;
    if (state->describeRound(round) && !round.str().empty()) out.round = round.str();
    return out;
}

SceneInfo GameBinding::describe(engine::Scene* scene) {
    return sceneInfo(scene);
}

SceneInfo GameBinding::sceneInfo(engine::Scene* scene) {
    // A screen's scene holds its layer; the registry names each numbered screen by its layer's class.
    SceneInfo info;
    for (engine::Node* child : scene->getChildren()) {
        std::string name = className(typeid(*child));
        if (info.screen.empty()) info.screen = name;
        for (const SceneEntry& e : SceneRegistry::entries()) {
            if (name == e.name) {
                info.number = e.number;
                info.screen = name;
                return info;
            }
        }
    }
    if (info.screen.empty()) info.screen = className(typeid(*scene));
    return info;
}

}  // namespace sim
