#include "gui/widget_ports.h"

#include <utility>

#include "gui/gui_queue.h"
#include "gui/poster_grid.h"
#include "util/code_page.h"

namespace fw::gui {

// Texts are converted on the calling thread, so the GUI thread only builds the QString.

WidgetStatusBar::WidgetStatusBar(std::shared_ptr<GuiQueue> queue, std::array<QLabel*, kStatusPaneCount> panes)
    : queue_(std::move(queue)) {
    for (std::size_t i = 0; i < panes.size(); ++i) {
        panes_[i] = panes[i];
    }
}

void WidgetStatusBar::SetPaneText(int pane, const Text& text) {
    if (pane < 0 || pane >= kStatusPaneCount) {
        return;
    }
    queue_->Post([self = shared_from_this(), pane, shown = GbkToUtf8(text)] {
        if (QLabel* label = self->panes_[static_cast<std::size_t>(pane)]) {
            label->setText(QString::fromStdString(shown));
        }
    });
}

WidgetRunButtons::WidgetRunButtons(std::shared_ptr<GuiQueue> queue, std::array<QPushButton*, 4> buttons)
    : queue_(std::move(queue)) {
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        buttons_[i] = buttons[i];
    }
}

void WidgetRunButtons::SetButtonVisible(RunButton button, bool visible) {
    queue_->Post([self = shared_from_this(), button, visible] {
        if (QPushButton* widget = self->buttons_[static_cast<std::size_t>(button)]) {
            widget->setVisible(visible);
        }
    });
}

void WidgetRunButtons::SetButtonEnabled(RunButton button, bool enabled) {
    queue_->Post([self = shared_from_this(), button, enabled] {
        if (QPushButton* widget = self->buttons_[static_cast<std::size_t>(button)]) {
            widget->setEnabled(enabled);
        }
    });
}

WidgetTabSwitcher::WidgetTabSwitcher(std::shared_ptr<GuiQueue> queue, QTabWidget* tabs)
    : queue_(std::move(queue)), tabs_(tabs) {}

void WidgetTabSwitcher::ShowTab(MainTab tab) {
    queue_->Post([self = shared_from_this(), tab] {
        if (self->tabs_) {
            self->tabs_->setCurrentIndex(static_cast<int>(tab));
        }
    });
}

WidgetPosterSlots::WidgetPosterSlots(std::shared_ptr<GuiQueue> queue, PosterGrid* grid)
    : queue_(std::move(queue)), grid_(grid) {}

void WidgetPosterSlots::SetPicture(int slot, const Bytes& picture) {
    // Decoded on the board's thread: a large poster never holds up the window.
    queue_->Post([self = shared_from_this(), slot, image = DecodePicture(picture, kPosterSize)] {
        if (self->grid_) {
            self->grid_->SetPosterImage(slot, image);
        }
    });
}

void WidgetPosterSlots::SetLabel(int slot, PosterLabel label, const Text& text) {
    queue_->Post([self = shared_from_this(), slot, label, shown = GbkToUtf8(text)] {
        if (self->grid_) {
            self->grid_->SetLabel(slot, label, QString::fromStdString(shown));
        }
    });
}

}  // namespace fw::gui
