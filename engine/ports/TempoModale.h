#pragma once
// How long the modal showings of the modal seam (engine/ports/Modal.h) have held the program.
#include <chrono>

namespace vcl {

// The time spent so far, by the whole process, inside modal showings, each moment counted once (a showing inside
// another one is not counted twice), on the steady clock.
std::chrono::steady_clock::duration TempoInModale();

}  // namespace vcl
