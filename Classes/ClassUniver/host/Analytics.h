#pragma once
// Where the game reports an event (a name and a value, such as "时光评价" and "3星") to an analytics
// service. The game ships with none: by default an event is one log line. A host that has a service
// installs its own hook at start-up; the game calls send() on the main thread only.
#include <functional>
#include <string>

namespace analytics {

using Hook = std::function<void(const std::string& event, const std::string& value)>;

// Replaces the hook; an empty one restores the log line.
void setHook(Hook hook);
void send(const std::string& event, const std::string& value);

}  // namespace analytics
