#include "HostBridge.h"

#include <atomic>
#include <ctime>

#include "engine/Log.h"

namespace {

// Stands in until a host program installs its own: nothing to end, no uptime to tell.
class NoHost : public HostBridge {
  public:
    void finishTheGame() override { engine::log("HostBridge: no host installed; finishTheGame ignored"); }
    int64_t getSystemUpdateTimeSec() override {
        if (!warned_.exchange(true)) engine::log("HostBridge: no host installed; seconds since boot unknown");
        return 0;
    }

  private:
    std::atomic<bool> warned_{false};
};

struct Installed {
    std::unique_ptr<HostBridge> owner;
    // Read by the host's own thread as well as the main one.
    std::atomic<HostBridge*> current{nullptr};
};

// Never destroyed: the host may still call in on its own thread while the process exits.
Installed& installed() {
    static Installed* slot = new Installed();
    return *slot;
}

}  // namespace

int64_t HostBridge::wallClockSec() {
    return static_cast<int64_t>(std::time(nullptr));
}

HostBridge& HostBridge::get() {
    static NoHost* fallback = new NoHost();
    HostBridge* host = installed().current.load(std::memory_order_acquire);
    return host ? *host : *fallback;
}

void HostBridge::install(std::unique_ptr<HostBridge> host) {
    Installed& slot = installed();
    slot.current.store(host.get(), std::memory_order_release);
    slot.owner = std::move(host);
}
