#pragma once

// The engine's ports (status bar, run buttons, tabs, poster slots) written to the window's widgets. The
// engine calls them from worker threads; each call hands its write to the GUI thread through the shared
// GuiQueue and returns at once. Widgets are held through QPointer and read on the GUI thread only, so a
// write that arrives after its widget is gone does nothing.

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <array>
#include <memory>

#include "board/poster_slots.h"
#include "search/run_ports.h"

namespace fw::gui {

class GuiQueue;
class PosterGrid;

class WidgetStatusBar final : public StatusBar, public std::enable_shared_from_this<WidgetStatusBar> {
  public:
    WidgetStatusBar(std::shared_ptr<GuiQueue> queue, std::array<QLabel*, kStatusPaneCount> panes);
    void SetPaneText(int pane, const Text& text) override;

  private:
    const std::shared_ptr<GuiQueue> queue_;
    std::array<QPointer<QLabel>, kStatusPaneCount> panes_;
};

class WidgetRunButtons final : public RunButtons, public std::enable_shared_from_this<WidgetRunButtons> {
  public:
    // In the order of RunButton: search, stop, pause, continue.
    WidgetRunButtons(std::shared_ptr<GuiQueue> queue, std::array<QPushButton*, 4> buttons);
    void SetButtonVisible(RunButton button, bool visible) override;
    void SetButtonEnabled(RunButton button, bool enabled) override;

  private:
    const std::shared_ptr<GuiQueue> queue_;
    std::array<QPointer<QPushButton>, 4> buttons_;
};

class WidgetTabSwitcher final : public TabSwitcher, public std::enable_shared_from_this<WidgetTabSwitcher> {
  public:
    WidgetTabSwitcher(std::shared_ptr<GuiQueue> queue, QTabWidget* tabs);
    void ShowTab(MainTab tab) override;

  private:
    const std::shared_ptr<GuiQueue> queue_;
    QPointer<QTabWidget> tabs_;
};

class WidgetPosterSlots final : public PosterSlots, public std::enable_shared_from_this<WidgetPosterSlots> {
  public:
    WidgetPosterSlots(std::shared_ptr<GuiQueue> queue, PosterGrid* grid);
    void SetPicture(int slot, const Bytes& picture) override;
    void SetLabel(int slot, PosterLabel label, const Text& text) override;

  private:
    const std::shared_ptr<GuiQueue> queue_;
    QPointer<PosterGrid> grid_;
};

}  // namespace fw::gui
