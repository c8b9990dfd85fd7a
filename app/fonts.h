// The program's face: "MS Sans Serif" at a pixel size, with fallbacks of the
// same narrow metrics so that the fixed layouts keep their texts inside their
// boxes where that face is missing.
#pragma once

#include <QFont>

namespace app {

QFont PixelFont(int pixels, bool bold = false, bool italic = false);

}  // namespace app
