#include "gui/qt_text.h"

#include "util/code_page.h"

namespace fw::gui {

QString ToQString(const Text& gbk) {
    return QString::fromStdString(GbkToUtf8(gbk));
}

Text ToText(const QString& shown) {
    return Utf8ToGbk(shown.toStdString());
}

Text GbkLiteral(const char* utf8) {
    return Utf8ToGbk(utf8);
}

}  // namespace fw::gui
