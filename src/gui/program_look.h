#pragma once

// The look the whole program shares: one style on every desktop, and a font that renders Chinese at the
// size every caption of the window was laid out for (12 pixels: "搜索页数：" fills its 60-pixel label).

class QApplication;

namespace fw::gui {

void ApplyProgramLook(QApplication& app);

}  // namespace fw::gui
