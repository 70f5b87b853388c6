#pragma once
// The application's style for the edit boxes, their frame copied from a picture kept per size, state, palette and
// scale: a rounded, smoothed outline costs more to draw than the text inside it.
class QStyle;

namespace vcl {

QStyle* StileRighe();

}  // namespace vcl
