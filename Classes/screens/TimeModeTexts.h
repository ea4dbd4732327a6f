#pragma once
// The eleven pupils of the time-mode summary, in the order of their table: the picture standing on the
// star bar, the stored flag that marks the story as seen, the story and five jokes. Texts are lines
// separated by line feeds: a story is the pupil's name, a line feed and a few sentences; a joke is one to
// four short lines of dialogue.
#include <array>

struct TimeModePupil {
    const char* picture;
    const char* flagKey;
    const char* story;
    std::array<const char*, 5> jokes;
};

inline constexpr int kTimeModePupilCount = 11;

// Pupil 0..10; an index outside that range gives pupil 0.
const TimeModePupil& timeModePupil(int index);
