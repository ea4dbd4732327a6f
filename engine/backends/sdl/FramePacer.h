#pragma once
// When the window's next frame is due, and how long the loop sleeps before it. Frames are due at a fixed
// step from the first one, so the average rate is exact whatever the sleeps' rounding; a loop that fell far
// behind (a stall, a debugger) starts a new schedule instead of rushing the missed frames. When the
// display's vsync already held the loop back until the frame was due, there is nothing left to wait for.
// Times are seconds on a steady clock.
namespace engine {

class FramePacer {
  public:
    // A frame later than this many steps starts a new schedule.
    static constexpr double kMaxLagFrames = 4;

    // The first frame is due now.
    void start(double now) { due_ = now; }
    // Called once a frame has been shown; returns the seconds to sleep before the next one (0: go on).
    double afterFrame(double now, double step) {
        due_ += step;
        if (now > due_ + kMaxLagFrames * step) {
            due_ = now;
            return 0;
        }
        return due_ > now ? due_ - now : 0;
    }
    double nextDue() const { return due_; }

  private:
    double due_ = 0;
};

}  // namespace engine
