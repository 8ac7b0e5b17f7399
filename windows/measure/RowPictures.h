#pragma once
// The 18 row pictures of the measurement table, 56 x 20 pixels each: a pulse with the measured
// quantity marked on it (a level, a span, a rate).
#include <QImage>

namespace Measure {

// Picture number 1..18 (the table's picture column); an empty image for any other number.
QImage RowPicture(int picture);

} // namespace Measure
