#pragma once
// Rating of a won game from its four thresholds (pass, two, three, top): flowers 1..3 and the beaten share
// 0.25..1.0 that places the result within its flower band (0.25..0.5 one flower, 0.5..0.75 two, 0.75..1.0
// three). For less-is-better games pass > two > three and top is unused. The caller decides whether the
// result is a win at all.
struct Rating {
    int flowers = 0;
    float beaten = 0;  // the share of players this result beats
};

Rating rateResult(float value, float pass, float two, float three, float top, bool lessIsBetter);
