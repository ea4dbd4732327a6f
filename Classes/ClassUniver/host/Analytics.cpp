/*
 * Hands each event to the one installed hook, or logs it while that hook is empty.
 */
#include "Analytics.h"

#include <utility>

#include "engine/Log.h"

namespace analytics {
namespace {

// Built on first use, so setHook() works even during static initialisation.
Hook& installed() {
    static Hook hook;
    return hook;
}

}  // namespace

void setHook(Hook hook) {
    installed() = std::move(hook);
}

void send(const std::string& event, const std::string& value) {
    if (const Hook& hook = installed()) {
        hook(event, value);
        return;
    }
    engine::log("analytics: %s %s", event.c_str(), value.c_str());
}

}  // namespace analytics
