#pragma once

// Handing addresses from result pages to the desktop. Pages are untrusted: only a magnet link goes to the
// magnet handler and only a web address to the browser, so a site can never make the program open a
// file or run a command through the desktop's "open" action.

#include <QString>
#include <QUrl>
#include <functional>

namespace fw::gui {

// Opens an address with the desktop's handler for its scheme (QDesktopServices::openUrl, which runs
// xdg-open on Linux). Tests put a recorder in its place.
using DesktopOpener = std::function<void(const QUrl&)>;
DesktopOpener SystemDesktopOpener();

bool IsMagnetAddress(const QString& address);
// http: or https: with a host.
bool IsWebAddress(const QString& address);

}  // namespace fw::gui
