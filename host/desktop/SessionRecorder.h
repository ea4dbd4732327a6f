#pragma once
// Records a session of the window program as an afterbell-sim script that replays it: the seed, the
// window size and the device's clocks at the start (an `#args` line), the stored values the session
// started from, every touch and key at the frame it was queued in, the trips to the background with the
// time away, and at the end the state the session reached, as `#expect` lines for tests/scenarios/check.py.
//
// A replay reaches the same state because the recorded session runs as the runner does: the device's
// clocks move with the frames (plus the whole seconds spent away) instead of with the wall, and the
// picture decodes asked for in a frame finish before the next one. The exit question is the window
// program's own: the touches and keys it answers are left out (the runner's host asks nothing).
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

#include "engine/Director.h"

class SessionRecorder {
  public:
    struct Start {
        uint64_t seed = 0;
        int width = 640, height = 960;  // device pixels
        int64_t wall = 0;               // seconds since 1970
        int64_t uptime = 0;             // seconds since boot
    };
    using SecondsNow = std::function<double()>;  // a steady clock, for the time spent away

    // Writes to `out`, which must outlive the recorder. Call before the game launches: the stored values
    // the session starts from are written here.
    SessionRecorder(std::ostream& out, const Start& start, SecondsNow now);

    // The device's clocks of the session (main thread).
    int64_t wall() const;
    int64_t uptime() const;

    // Hooks: each queued input, the start of each frame, the application's trips, the host's pause.
    void input(const engine::Director::QueuedInput& in);
    void beforeFrame();
    void background();
    void foreground();
    // The session ends (the window closed): the host's last pause call, a dump and what it must show.
    void end();

  private:
    void catchUp();
    int64_t elapsed() const;

    std::ostream& out_;
    Start start_;
    SecondsNow now_;
    uint64_t written_ = 0;  // the frame the script has reached
    int64_t away_ = 0;      // whole seconds spent in the background beyond its frames
    bool inBackground_ = false;
    double backgroundSince_ = 0;
    uint64_t backgroundFrame_ = 0;
    bool questionNoted_ = false;  // the open exit question has its comment
};
