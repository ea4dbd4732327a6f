#pragma once
// printf-style text formatting for labels and log lines. Only operations: never instantiated.
#include <cstddef>
#include <string>

#include "engine/Ref.h"

class Lang : public engine::Ref {
  public:
    // The formatting work area; a longer result is cut to one byte less than this.
    static constexpr std::size_t kBufferSize = 102400;

    static std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static std::string formatInt(int value);

  private:
    Lang() = default;
};
