#include "gui/update_window.h"

#include <QPushButton>
#include <utility>

#include "gui/gui_queue.h"
#include "gui/qt_text.h"
#include "update/download_address.h"
#include "util/code_page.h"

namespace fw::gui {

UpdateDialog* UpdateDialog::Load(QWidget* owner, Setup setup, WorkerThreads& workers) {
    auto updateUrl = std::make_shared<UpdateUrl>();
    auto* dialog = new UpdateDialog(owner, updateUrl, std::move(setup.openOnDesktop));
    StartUpdateCheck(
        UpdateCheckSetup{std::make_shared<WidgetUpdateWindow>(setup.queue, dialog, std::move(setup.beep)),
                         updateUrl, std::move(setup.endpoints), std::move(setup.programFile)},
        workers);
    return dialog;
}

UpdateDialog::UpdateDialog(QWidget* owner, std::shared_ptr<UpdateUrl> updateUrl, DesktopOpener openOnDesktop)
    : QDialog(owner), updateUrl_(std::move(updateUrl)), openOnDesktop_(std::move(openOnDesktop)) {
    setObjectName(QStringLiteral("检测更新"));
    setWindowTitle(QStringLiteral(" 检测更新 1.0"));
    setFixedSize(605, 355);
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);  // the close box destroys it, as "暂不更新" does

    notes_ = new QPlainTextEdit(this);
    notes_->setObjectName(QStringLiteral("编辑框_新版本"));
    notes_->setGeometry(0, 0, 600, 250);
    notes_->setReadOnly(true);
    notes_->setAccessibleName(QStringLiteral("新版本内容"));

    auto* update = new QPushButton(QStringLiteral("立即更新"), this);
    update->setObjectName(QStringLiteral("按钮_更新"));
    update->setGeometry(100, 270, 136, 40);
    connect(update, &QPushButton::clicked, this, &UpdateDialog::StartDownload);

    auto* later = new QPushButton(QStringLiteral("暂不更新"), this);
    later->setObjectName(QStringLiteral("按钮_查看"));
    later->setGeometry(350, 270, 136, 40);
    connect(later, &QPushButton::clicked, this, &QDialog::close);
}

void UpdateDialog::SetNotes(const QString& text) {
    notes_->setPlainText(text);
}

void UpdateDialog::StartDownload() {
    // The address comes from the service's answer: only a web address goes to the desktop. The window
    // stays open, so the user may try again.
    const Text address = updateUrl_->Get();
    if (IsDownloadableAddress(address)) {
        openOnDesktop_(QUrl(ToQString(address), QUrl::TolerantMode));
    }
}

WidgetUpdateWindow::WidgetUpdateWindow(std::shared_ptr<GuiQueue> queue, UpdateDialog* dialog,
                                       std::function<void()> beep)
    : queue_(std::move(queue)), dialog_(dialog), beep_(std::move(beep)) {}

void WidgetUpdateWindow::ShowWithBeep() {
    queue_->Post([self = shared_from_this()] {
        if (self->dialog_) {
            self->beep_();
            self->dialog_->show();
        }
    });
}

void WidgetUpdateWindow::Destroy() {
    queue_->Post([self = shared_from_this()] {
        if (self->dialog_) {
            self->dialog_->close();  // deletes it
        }
    });
}

void WidgetUpdateWindow::SetNewVersionText(const Text& text) {
    queue_->Post([self = shared_from_this(), shown = GbkToUtf8(text)] {
        if (self->dialog_) {
            self->dialog_->SetNotes(QString::fromStdString(shown));
        }
    });
}

}  // namespace fw::gui
