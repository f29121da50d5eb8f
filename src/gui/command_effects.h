#pragma once

// The effects of the list commands in the window: the clipboard, the hidden browser control, and the
// desktop's "open" action for web pages (http: and https: only).

#include <QPointer>

#include "gui/browser_control.h"
#include "gui/desktop_links.h"
#include "search/list_commands.h"

namespace fw::gui {

class WidgetCommandEffects final : public CommandEffects {
  public:
    WidgetCommandEffects(BrowserControl* browser, DesktopOpener opener);
    void SetClipboardText(const Text& text) override;
    void OpenInBrowserControl(const Text& address) override;
    void OpenWithSystem(const Text& address) override;

  private:
    QPointer<BrowserControl> browser_;
    DesktopOpener opener_;
};

}  // namespace fw::gui
