// How the benchmark programs write: every line as soon as it is made, so that a run that
// takes minutes shows where it is, and the figures a run comes to, which also go to the file
// QUORVEL_BENCH_FIGURES names (scripts/bench shows that file at its end, the figures of all its
// programs in one place). Header only: the native benchmark and the Windows programs share it.
#pragma once

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace bench {

// Unbuffered, and under Windows with plain newlines, so that nothing on the way to the log
// holds a line back or has a carriage return to strip.
inline void StreamLines() {
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  std::setvbuf(stdout, nullptr, _IONBF, 0);
}

inline std::FILE* FiguresFile() {
  static std::FILE* const file = [] {
    const char* path = std::getenv("QUORVEL_BENCH_FIGURES");
    return path && *path ? std::fopen(path, "a") : nullptr;
  }();
  return file;
}

// One line of the run's figures, its newline included.
inline void Figure(const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  std::vprintf(format, arguments);
  va_end(arguments);
  if (std::FILE* file = FiguresFile()) {
    va_start(arguments, format);
    std::vfprintf(file, format, arguments);
    va_end(arguments);
    std::fflush(file);
  }
}

// Whether a long step has been silent for long enough that it should say where it is: a
// script's reader never waits more than 15 s for a line.
class Silence {
 public:
  bool TooLong() const { return std::chrono::steady_clock::now() - since_ >= std::chrono::seconds(10); }
  void Broken() { since_ = std::chrono::steady_clock::now(); }

 private:
  std::chrono::steady_clock::time_point since_ = std::chrono::steady_clock::now();
};

}  // namespace bench
