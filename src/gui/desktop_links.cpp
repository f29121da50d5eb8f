#include "gui/desktop_links.h"

#include <QDesktopServices>

namespace fw::gui {

DesktopOpener SystemDesktopOpener() {
    return [](const QUrl& url) { QDesktopServices::openUrl(url); };
}

bool IsMagnetAddress(const QString& address) {
    return address.startsWith(QStringLiteral("magnet:"), Qt::CaseInsensitive);
}

bool IsWebAddress(const QString& address) {
    const QUrl url(address, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QStringLiteral("http") || scheme == QStringLiteral("https")) &&
           !url.host().isEmpty();
}

}  // namespace fw::gui
