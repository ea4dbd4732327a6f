#include "GameBinding.h"

#include <cxxabi.h>

#include <cstdlib>
#include <thread>
#include <typeinfo>

#include "Global.h"
#include "GlobalSchedule.h"
#include "HostBridge.h"
#include "SceneRegistry.h"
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

GameBinding::GameBinding() {
    auto host = std::make_unique<ScriptedHost>();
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
    engine::Scene* scene = SceneRegistry::create(*startScene);
    if (!scene) {
        error = "--scene " + std::to_string(*startScene) + ": the scene registry has no such screen";
        return false;
    }
    engine::Director::get().replaceScene(scene);
    return true;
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
    if (GlobalSchedule* s = GlobalSchedule::m_pSchedule) return s->getLeftTime();
    return std::nullopt;
}

SceneInfo GameBinding::describe(engine::Scene* scene) {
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
