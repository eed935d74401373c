#pragma once

class QWidget;

namespace zunda {

// Fits a top-level window into the free area of its screen (what the task bar leaves) when it opens:
// a window wider or taller than that area is made smaller, down to what its layout needs, and placed
// inside the area, so that its tool bar and its bottom controls stay on the screen. A window that fits
// is left as it is.
void ajustarATela(QWidget* janela);

} // namespace zunda
