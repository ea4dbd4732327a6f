#pragma once
// The round frame's pure counting parts: the rolling score counter, the game clock and the reaction timer.
// They know nothing of nodes, so the frame and the tests drive them one update at a time.

// Points scored so far and the points still to be counted in. The shown score climbs or falls one point
// per update, never below 0; a negative pending amount that meets 0 is still consumed one per update.
class ScoreCounter {
  public:
    // A scoring event. Events close together add up: none of their points is lost.
    void add(int points) { pending_ += points; }
    // A scoring event counted in at once, for games whose own label counts toward the score; never below 0.
    void addAtOnce(int points) {
        score_ += points;
        if (score_ < 0) score_ = 0;
    }
    // One update's step; true when the score changed.
    bool step() {
        if (pending_ > 0) {
            ++score_;
            --pending_;
            return true;
        }
        if (pending_ < 0) {
            ++pending_;
            if (score_ > 0) {
                --score_;
                return true;
            }
        }
        return false;
    }
    void reset(int score = 0) {
        score_ = score < 0 ? 0 : score;
        pending_ = 0;
    }
    int score() const { return score_; }
    int pending() const { return pending_; }

  private:
    int score_ = 0;
    int pending_ = 0;
};

// Whole seconds and ticks (0..59, sixtieths of a second), one tick per update whatever the real frame time.
class GameClock {
  public:
    static constexpr int kTicksPerSecond = 60;

    void set(int seconds, int ticks) {
        seconds_ = seconds < 0 ? 0 : seconds;
        ticks_ = ticks < 0 ? 0 : (ticks >= kTicksPerSecond ? kTicksPerSecond - 1 : ticks);
    }
    // Counting down: one tick less. Returns true when the time is up (the clock then reads 00:00, never a
    // negative tick: the labels have no minus sign).
    bool stepDown() {
        if (--ticks_ >= 0) return false;
        if (--seconds_ < 0) {
            seconds_ = 0;
            ticks_ = 0;
            return true;
        }
        ticks_ = kTicksPerSecond - 1;
        return false;
    }
    // Counting up: one tick more. Returns true when a new whole second began.
    bool stepUp() {
        if (++ticks_ < kTicksPerSecond) return false;
        ticks_ = 0;
        ++seconds_;
        return true;
    }
    int seconds() const { return seconds_; }
    int ticks() const { return ticks_; }
    // Seconds with the ticks as sixtieths.
    float elapsed() const { return float(seconds_) + float(ticks_) / kTicksPerSecond; }

  private:
    int seconds_ = 0;
    int ticks_ = 0;
};

// Seconds since the answer buttons were armed, counted in updates so that 60 updates are exactly 1 s
// (a float summed sixty times misses the "within 1 s" mark); stopped reads -1.
class ReactionTimer {
  public:
    void start() { updates_ = 0; }
    // The time read at the moment of stopping; -1 when it was not running.
    float stop() {
        float r = seconds();
        updates_ = -1;
        return r;
    }
    void step() {
        if (updates_ >= 0) ++updates_;
    }
    bool running() const { return updates_ >= 0; }
    float seconds() const { return updates_ < 0 ? -1.0f : float(updates_) / GameClock::kTicksPerSecond; }

  private:
    int updates_ = -1;
};
