#include "gui/download_client_panel.h"

#include <QGridLayout>
#include <QPointer>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QValidator>
#include <chrono>
#include <utility>

#include "clients/send_links.h"
#include "gui/gui_queue.h"
#include "gui/link_sender.h"
#include "gui/qt_text.h"
#include "net/net_limits.h"

namespace fw::gui {
namespace {

// A client answers a log-in at once; the user waiting on the button should not wait for the longer
// bounds of a send.
constexpr std::chrono::seconds kCheckGiveUp{15};

constexpr ClientKind kKinds[] = {ClientKind::System, ClientKind::Aria2, ClientKind::QBittorrent,
                                 ClientKind::Transmission};

QLabel* MakeLabel(const QString& name, const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setBuddy(buddy);
    return label;
}

// Refuses an edit that would hold a character GBK lacks: the settings file keeps its texts in GBK, where
// such a character would be stored as another one, and a password would silently be a different one.
class GbkOnlyValidator final : public QValidator {
  public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        return ToQString(ToText(input)) == input ? Acceptable : Invalid;
    }
};

QLineEdit* MakeEdit(const QString& name, const QString& accessibleName, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setAccessibleName(accessibleName);
    edit->setValidator(new GbkOnlyValidator(edit));
    return edit;
}

}  // namespace

DownloadClientPanel::DownloadClientPanel(QWidget* area, std::filesystem::path iniPath,
                                         std::shared_ptr<GuiQueue> queue, WorkerThreads& workers,
                                         LinkSender& sender)
    : QGroupBox(QStringLiteral("下载工具"), area),
      iniPath_(std::move(iniPath)),
      queue_(std::move(queue)),
      workers_(workers),
      sender_(sender),
      kind_(new QComboBox(this)),
      address_(MakeEdit(QStringLiteral("下载工具地址_编辑框"), QStringLiteral("下载工具地址"), this)),
      user_(MakeEdit(QStringLiteral("下载工具用户名_编辑框"), QStringLiteral("用户名"), this)),
      password_(MakeEdit(QStringLiteral("下载工具密码_编辑框"), QStringLiteral("密码"), this)),
      showPassword_(new QCheckBox(QStringLiteral("显示密码"), this)),
      saveFolder_(MakeEdit(QStringLiteral("保存目录_编辑框"), QStringLiteral("保存目录"), this)),
      addPaused_(new QCheckBox(QStringLiteral("添加后暂停"), this)),
      check_(new QPushButton(QStringLiteral("测试连接"), this)),
      checkResult_(new QLabel(this)) {
    setObjectName(QStringLiteral("下载工具_分组框"));
    setAccessibleName(QStringLiteral("下载工具"));

    kind_->setObjectName(QStringLiteral("下载工具类型_组合框"));
    kind_->setAccessibleName(QStringLiteral("下载工具类型"));
    for (const ClientKind kind : kKinds) {
        kind_->addItem(ToQString(ClientKindName(kind)), static_cast<int>(kind));
    }
    kind_->setToolTip(QStringLiteral("“系统”：交给系统的磁力链接程序；其余：经下载工具的远程接口添加"));
    address_->setToolTip(QStringLiteral("留空即用所示的本机默认地址"));
    password_->setEchoMode(QLineEdit::Password);
    showPassword_->setObjectName(QStringLiteral("显示密码_选择框"));
    showPassword_->setAccessibleName(QStringLiteral("显示密码"));
    saveFolder_->setPlaceholderText(QStringLiteral("留空：下载工具自己的默认目录"));
    saveFolder_->setToolTip(QStringLiteral("下载工具所在机器上的目录"));
    addPaused_->setObjectName(QStringLiteral("添加后暂停_选择框"));
    addPaused_->setAccessibleName(QStringLiteral("添加后暂停"));
    check_->setObjectName(QStringLiteral("测试连接_按钮"));
    check_->setAccessibleName(QStringLiteral("测试连接"));
    checkResult_->setObjectName(QStringLiteral("测试连接_结果"));
    checkResult_->setAccessibleName(QStringLiteral("测试连接结果"));
    checkResult_->setTextFormat(Qt::PlainText);
    checkResult_->setWordWrap(true);
    checkResult_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* intro = new QLabel(
        QStringLiteral("选定下载工具后，双击磁力链接即把它复制并交给下载工具，右键菜单的“发送到下载工具”"
                       "一次发送所选的全部链接；选“系统”则照旧交给系统的磁力链接程序。"),
        this);
    intro->setObjectName(QStringLiteral("下载工具_说明"));
    intro->setWordWrap(true);
    QLabel* kindLabel = MakeLabel(QStringLiteral("下载工具类型_标签"), QStringLiteral("类型："), kind_, this);
    QLabel* addressLabel =
        MakeLabel(QStringLiteral("下载工具地址_标签"), QStringLiteral("地址："), address_, this);
    QLabel* userLabel =
        MakeLabel(QStringLiteral("下载工具用户名_标签"), QStringLiteral("用户名："), user_, this);
    passwordLabel_ =
        MakeLabel(QStringLiteral("下载工具密码_标签"), QStringLiteral("密码："), password_, this);
    QLabel* folderLabel =
        MakeLabel(QStringLiteral("保存目录_标签"), QStringLiteral("保存目录："), saveFolder_, this);

    // Four rows below the note: the type and address; the log-in; what to add; the test.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(20, 12, 20, 12);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    grid->addWidget(intro, 0, 0, 1, 5);
    grid->addWidget(kindLabel, 1, 0);
    grid->addWidget(kind_, 1, 1);
    grid->addWidget(addressLabel, 1, 2);
    grid->addWidget(address_, 1, 3, 1, 2);
    grid->addWidget(userLabel, 2, 0);
    grid->addWidget(user_, 2, 1);
    grid->addWidget(passwordLabel_, 2, 2);
    grid->addWidget(password_, 2, 3);
    grid->addWidget(showPassword_, 2, 4);
    grid->addWidget(folderLabel, 3, 0);
    grid->addWidget(saveFolder_, 3, 1, 1, 3);
    grid->addWidget(addPaused_, 3, 4);
    grid->addWidget(check_, 4, 1, Qt::AlignLeft);
    grid->addWidget(checkResult_, 4, 2, 1, 3);
    grid->setColumnMinimumWidth(1, 220);
    grid->setColumnStretch(3, 1);
    grid->setColumnMinimumWidth(4, 110);

    // Keyboard order as the group reads: type, the connection, what to add, then the test.
    QWidget* order[] = {kind_, address_, user_, password_, showPassword_, saveFolder_, addPaused_, check_};
    for (std::size_t i = 1; i < std::size(order); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }

    // The file's values, shown without writing them back.
    const ClientSettings stored = LoadClientSettings(iniPath_);
    kind_->setCurrentIndex(kind_->findData(static_cast<int>(stored.kind)));
    address_->setText(ToQString(stored.address));
    user_->setText(ToQString(stored.user));
    password_->setText(ToQString(stored.password));
    saveFolder_->setText(ToQString(stored.saveFolder));
    addPaused_->setChecked(stored.addPaused);
    ShowKind();
    sender_.SetClient(Client());

    connect(kind_, &QComboBox::currentIndexChanged, this, [this] {
        ShowKind();
        OnChanged();
    });
    for (QLineEdit* edit : {address_, user_, password_, saveFolder_}) {
        connect(edit, &QLineEdit::textChanged, this, &DownloadClientPanel::OnChanged);
        connect(edit, &QLineEdit::inputRejected, this, [this] {
            ShowWords(QStringLiteral("设置文件存不下这个字符（只能保存 GBK 字符），未输入"), false);
        });
    }
    connect(addPaused_, &QCheckBox::toggled, this, &DownloadClientPanel::OnChanged);
    connect(showPassword_, &QCheckBox::toggled, this,
            [this](bool shown) { password_->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password); });
    connect(check_, &QPushButton::clicked, this, &DownloadClientPanel::StartCheck);

    area->layout()->addWidget(this);
}

ClientSettings DownloadClientPanel::Client() const {
    ClientSettings settings;
    settings.kind = static_cast<ClientKind>(kind_->currentData().toInt());
    settings.address = ToText(address_->text().trimmed());
    settings.user = ToText(user_->text());
    settings.password = ToText(password_->text());
    settings.saveFolder = ToText(saveFolder_->text());
    settings.addPaused = addPaused_->isChecked();
    return settings;
}

void DownloadClientPanel::ShowKind() {
    const ClientKind kind = Client().kind;
    const bool client = kind != ClientKind::System;
    // aria2 has no user; its password is the RPC secret.
    const bool aria2 = kind == ClientKind::Aria2;
    address_->setPlaceholderText(ToQString(DefaultClientAddress(kind)));
    for (QWidget* widget :
         std::initializer_list<QWidget*>{address_, password_, showPassword_, saveFolder_, addPaused_}) {
        widget->setEnabled(client);
    }
    user_->setEnabled(client && !aria2);
    // A caption goes grey with its field.
    for (QLabel* label : findChildren<QLabel*>()) {
        if (label->buddy() != nullptr) {
            label->setEnabled(label->buddy()->isEnabled());
        }
    }
    passwordLabel_->setText(aria2 ? QStringLiteral("RPC 密钥：") : QStringLiteral("密码："));
    password_->setAccessibleName(aria2 ? QStringLiteral("RPC 密钥") : QStringLiteral("密码"));
    check_->setEnabled(client);
}

void DownloadClientPanel::OnChanged() {
    // The controls are the setting in use, also where the file cannot be written.
    StoreClientSettings(iniPath_, Client());
    ForgetCheck();
    sender_.SetClient(Client());
}

void DownloadClientPanel::ForgetCheck() {
    ++checkGeneration_;
    checking_ = false;
    checkResult_->clear();
    checkResult_->setToolTip({});
}

void DownloadClientPanel::StartCheck() {
    // One test of the same settings at a time: a wrong password costs one failed log-in, not one per
    // click (qBittorrent bans an address after five). The button stays enabled, so that the keyboard's
    // focus stays on it.
    if (checking_) {
        return;
    }
    ForgetCheck();
    checking_ = true;
    checkResult_->setStyleSheet({});
    checkResult_->setText(QStringLiteral("正在连接…"));
    const bool started =
        workers_.Start([queue = queue_, settings = Client(), panel = QPointer<DownloadClientPanel>(this),
                        generation = checkGeneration_] {
            const ThreadRequestDeadline deadline(kCheckGiveUp);
            const ConnectionCheck found = CheckClientConnection(settings);
            queue->Post([panel, generation, words = ToQString(found.words), connected = found.connected] {
                if (!panel || panel->checkGeneration_ != generation) {
                    return;  // the settings have changed since: this is not about what the controls hold
                }
                panel->ShowCheck(words, connected);
            });
        });
    if (!started) {
        ShowCheck(QStringLiteral("连接失败：无法启动检测"), false);
    }
}

void DownloadClientPanel::ShowCheck(const QString& words, bool connected) {
    checking_ = false;
    if (connected) {
        sender_.SetClient(Client());  // the log-in works now: sends may log in again
    }
    ShowWords(words, connected);
}

void DownloadClientPanel::ShowWords(const QString& words, bool good) {
    checkResult_->setStyleSheet(good ? QStringLiteral("QLabel { color: #1f5e23; }")
                                     : QStringLiteral("QLabel { color: #a12a1f; }"));
    checkResult_->setText(words);
    checkResult_->setToolTip(words);
}

}  // namespace fw::gui
