#pragma once
// A probe screen whose layer cannot be built (as a screen whose init finds something it cannot do
// without), for the tests of what the registry and the loading screen do then.
#include "Screen.h"

namespace frametest {

class UnbuildableScreen : public Screen<UnbuildableScreen> {
  public:
    bool init() override { return false; }
};

}  // namespace frametest
