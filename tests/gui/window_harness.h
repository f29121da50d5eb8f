#pragma once

// A main window aimed at fixture sites, with its settings file in a temporary folder, the desktop's
// "open" action and the message box replaced by recorders, for the GUI tests.

#include <QApplication>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "gui/main_window.h"
#include "support/fixture_sites.h"
#include "support/temp_dir.h"

// A failed comparison of two QStrings shows their texts.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace fw::test {

// Processes events until `done` holds; false when it did not within `timeout` (a guard against hanging,
// not a measure of speed).
bool WaitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(30));

// Enters `text` as an input method commits it (how Chinese is typed).
void TypeWithInputMethod(QWidget* widget, const QString& text);

// Runs `inspect` on the modal window that the next step opens, then closes that window.
void OnNextModal(std::function<void(QWidget* modal)> inspect);

struct Recorders {
    std::vector<QUrl> opened;
    bool openSucceeds = true;  // whether a program takes what is opened
    int beeps = 0;
    std::vector<std::pair<QString, QString>> messages;  // text, caption
};

class WindowHarness {
  public:
    // `settingsUtf8`: further settings file lines besides the site addresses (UTF-8), or nullopt for no
    // settings file at all.
    // `adjust` may change the window's setup last (the update service's addresses, say).
    explicit WindowHarness(FixtureOptions options = {},
                           std::optional<std::string> settingsUtf8 = std::string(),
                           bool recordMessages = true,
                           const std::function<void(gui::MainWindowSetup&)>& adjust = {});
    ~WindowHarness();

    gui::MainWindow& Window() { return *window_; }
    FixtureSites& Sites() { return sites_; }
    const std::filesystem::path& SettingsPath() const { return settingsPath_; }
    Recorders& Recorded() { return *recorders_; }

    template <class T>
    T* Find(const QString& name) {
        return window_->findChild<T*>(name);
    }

    // Lets the window take in everything the workers have handed over.
    void CatchUp();
    // Waits until every worker of the engine and the board loader has ended, then catches up.
    bool WaitForWorkers(std::chrono::milliseconds timeout = std::chrono::seconds(60));
    // Types `keyword` into the search box and presses the search button, then waits for the run to end
    // and for every worker.
    bool SearchToEnd(const QString& keyword);

    // The settings file's text (UTF-8), empty when there is none.
    std::string SettingsFileText() const;
    // The section `name` of that text, from its header up to the next section; empty when there is none.
    std::string SettingsSection(const std::string& name) const;

  private:
    FixtureSites sites_;
    TempDir config_;
    std::filesystem::path settingsPath_;
    std::shared_ptr<Recorders> recorders_ = std::make_shared<Recorders>();
    std::unique_ptr<gui::MainWindow> window_;
};

}  // namespace fw::test
