// What the instruments' turning knobs and cover plates share: the knob
// pictures step round eight pictures, a cover goes off only from exactly on.
#pragma once

namespace core {

// A cover flag goes off only from exactly 1.0, so any other value turns it on.
inline double toggled_cover(double cover) { return cover == 1.0 ? 0.0 : 1.0; }

// The knob pictures step round 0..7: below 0 is 7, above 7 is 0. A value that
// is not a number at all steps as if it were 0; a fraction the keyboard gauge
// left steps from where it is while it stays on the dial.
double knob_picture_down(double picture);
double knob_picture_up(double picture);

}  // namespace core
