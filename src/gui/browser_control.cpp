#include "gui/browser_control.h"

#include <utility>

namespace fw::gui {

BrowserControl::BrowserControl(QWidget* parent, DesktopOpener opener)
    : QWidget(parent), opener_(std::move(opener)) {}

void BrowserControl::SetAddress(const QString& address) {
    address_ = address;
    if (IsMagnetAddress(address)) {
        opener_(QUrl(address, QUrl::TolerantMode));
    }
}

}  // namespace fw::gui
