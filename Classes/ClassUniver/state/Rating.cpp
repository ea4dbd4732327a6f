// Flowers and the beaten share of a won game. The share places the result within its flower band: 0.25..0.5
// for one flower, 0.5..0.75 for two, 0.75..1.0 for three.
#include <algorithm>
#include <cmath>

#include "Rating.h"

namespace {

constexpr float kMinShare = 0.25f, kMaxShare = 1.0f;

// Where v lies between lo and hi, as 0..1 of the band.
float along(float v, float lo, float hi) {
    return hi == lo ? 1.0f : (v - lo) / (hi - lo);
}

}  // namespace

Rating rateResult(float v, float pass, float two, float three, float top, bool lessIsBetter) {
    Rating r;
    if (!lessIsBetter) {
        if (v >= three) {
            r.flowers = 3;
            r.beaten = v >= top ? 1.0f : 0.75f + 0.25f * along(v, three, top);
        } else if (v >= two) {
            r.flowers = 2;
            r.beaten = 0.5f + 0.25f * along(v, two, three);
        } else {
            r.flowers = 1;
            r.beaten = 0.25f + 0.25f * along(v, pass, two);
        }
    } else {
        if (v <= three) {
            r.flowers = 3;
            r.beaten = 0.75f + 0.25f * (1.0f - along(v, 0, three));
        } else if (v <= two) {
            r.flowers = 2;
            r.beaten = 0.5f + 0.25f * (1.0f - along(v, three, two));
        } else {
            r.flowers = 1;
            r.beaten = 0.25f + 0.25f * (1.0f - along(v, two, pass));
        }
    }
    // A result outside its band (a win below the pass mark, a negative time) still reads as a share of
    // players, never below a quarter or above all of them.
    r.beaten = std::isnan(r.beaten) ? kMinShare : std::clamp(r.beaten, kMinShare, kMaxShare);
    return r;
}
