#pragma once

// The program keeps its texts in GBK; Qt shows UTF-16. These convert at the display edge.

#include <QString>

#include "util/types.h"

namespace fw::gui {

QString ToQString(const Text& gbk);
Text ToText(const QString& shown);
// A Chinese literal of this program's sources (UTF-8) as a GBK text.
Text GbkLiteral(const char* utf8);

}  // namespace fw::gui
