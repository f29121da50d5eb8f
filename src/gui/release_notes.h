#pragma once

// The program's own release history, shown on the tab "更新日志".

#include <QString>

namespace fw::gui {

QString ReleaseHistoryText();

}  // namespace fw::gui
