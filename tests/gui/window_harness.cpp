/*
 * Builds a main window for the GUI tests with its settings file under a temporary folder. Its
 * desktop-open, message and beep hooks write into one shared Recorders object, and free helpers
 * pump the Qt event loop until a condition holds or a modal window appears. The constructor writes
 * a settings file only when given text, fills the setup, lets `adjust` change it last, then shows
 * and activates the window. The destructor waits for the engine's and background workers before
 * destroying the window. SearchToEnd drives the search box and button through simulated input, and
 * the settings readers slice the file after converting it from GBK to UTF-8.
 */
#include "window_harness.h"

#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/engine_harness.h"
#include "util/code_page.h"

namespace fw::test {

// Polls `done` between event-processing slices of at most 20 ms plus a 2 ms sleep, so signals
// queued by worker threads reach the GUI thread while waiting. The deadline is checked only after
// `done` is false, so a condition that already holds returns true even with a zero timeout.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void TypeWithInputMethod(QWidget* widget, const QString& text) {
    widget->setFocus();  // an input method commits to the widget with the focus
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(widget, &event);
}

void OnNextModal(std::function<void(QWidget* modal)> inspect) {
    auto attempt = std::make_shared<std::function<void()>>();
    *attempt = [inspect = std::move(inspect), attempt] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) {
            // No modal window yet, so it checks again 10 ms later; there is no limit, so this
            // keeps retrying for as long as the event loop runs.
            QTimer::singleShot(10, qApp, *attempt);
            return;
        }
        inspect(modal);
        // Closing the modal window ends its own event loop, so the step that opened it can go on.
        modal->close();
        *attempt = nullptr;  // ends the self-reference
    };
    // The first check is deferred so it runs from inside the event loop after the caller has
    // started the step that opens the modal window.
    QTimer::singleShot(10, qApp, *attempt);
}

WindowHarness::WindowHarness(FixtureOptions options, std::optional<std::string> settingsUtf8,
                             bool recordMessages, const std::function<void(gui::MainWindowSetup&)>& adjust)
    : sites_(std::move(options)), settingsPath_(config_.path() / "配置" / "Ferrowind" / "Configuration.ini") {
    // With nullopt nothing is written and the window starts with no settings file; an empty string
    // still calls WriteSettingsFile.
    if (settingsUtf8) {
        sites_.WriteSettingsFile(settingsPath_, *settingsUtf8);
    }
    gui::MainWindowSetup setup = gui::DefaultMainWindowSetup();
    setup.settingsPath = settingsPath_;
    setup.addresses = FixtureAddresses(sites_);
    // Each hook captures its own copy of the shared pointer, so the recorders outlive the window's
    // hooks whatever the order of destruction.
    setup.openOnDesktop = [recorders = recorders_](const QUrl& url) {
        recorders->opened.push_back(url);
        return recorders->openSucceeds;
    };
    // When false, the setup keeps its default message display.
    if (recordMessages) {
        setup.showMessage = [recorders = recorders_](QWidget*, const QString& text, const QString& caption) {
            recorders->messages.emplace_back(text, caption);
        };
    }
    setup.beep = [recorders = recorders_] { ++recorders->beeps; };
    if (adjust) {
        adjust(setup);
    }
    window_ = std::make_unique<gui::MainWindow>(std::move(setup));
    window_->show();
    window_->activateWindow();
    // Keys and input go where the focus is, which needs an active window.
    [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(window_.get());
}

WindowHarness::~WindowHarness() {
    // Nothing of a test may outlive it: the window never waits for its workers, so the test does.
    WaitForWorkers(std::chrono::seconds(120));
    // The window is destroyed only after the wait, whether or not the workers ended within 120 s;
    // the events processed next are those posted during its destruction.
    window_.reset();
    QCoreApplication::processEvents();
}

void WindowHarness::CatchUp() {
    QCoreApplication::processEvents();
    window_->CatchUp();
}

bool WindowHarness::WaitForWorkers(std::chrono::milliseconds timeout) {
    // The counts are read from the GUI thread. CatchUp runs even after a timeout, so whatever the
    // workers handed over is still taken in.
    const bool idle = WaitUntil(
        [this] { return window_->Engine().Workers().Live() == 0 && window_->BackgroundWork().Live() == 0; },
        timeout);
    CatchUp();
    return idle;
}

bool WindowHarness::SearchToEnd(const QString& keyword) {
    auto* box = Find<QLineEdit>(QStringLiteral("搜索名称"));
    // Selecting everything first makes the committed text replace the box's old contents instead
    // of being added to them.
    box->selectAll();
    TypeWithInputMethod(box, keyword);
    // The dispatcher counts as a worker from the click on, so the run has ended once no worker is left.
    QTest::mouseClick(Find<QPushButton>(QStringLiteral("搜索_按钮")), Qt::LeftButton);
    return WaitForWorkers();
}

std::string WindowHarness::SettingsFileText() const {
    // The file is read byte for byte because it is stored in GBK and converted afterwards.
    std::ifstream in(settingsPath_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return GbkToUtf8(text.str());
}

std::string WindowHarness::SettingsSection(const std::string& name) const {
    const std::string text = SettingsFileText();
    // Matches the first "[name]" anywhere in the text. For "[A]\nx=1\n[B]\ny=2\n" and "A", start
    // is 0 and end is 7 (the "\n" before "[B]"), so substr(0, 8) gives "[A]\nx=1\n" and keeps that
    // newline. The last section runs to the end of the text.
    const std::size_t start = text.find("[" + name + "]");
    if (start == std::string::npos) {
        return {};
    }
    const std::size_t end = text.find("\n[", start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start);
}

}  // namespace fw::test
