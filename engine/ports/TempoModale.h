#pragma once
// How long the modal showings of the modal seam (engine/ports/Modal.h) have held the program.
#include <chrono>
#include <functional>

namespace vcl {

// The time spent so far, by the whole process, inside modal showings, each moment counted once (a showing inside
// another one is not counted twice).
std::chrono::steady_clock::duration TempoInModale();
// The clock those times are read on, and the one a window measures its own work with; tests move it by hand. An
// empty function restores the real clock.
void ImpostaOrologioModale(std::function<std::chrono::steady_clock::time_point()> orologio);
std::chrono::steady_clock::time_point OraModale();

}  // namespace vcl
