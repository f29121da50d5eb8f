// The settings page's group "下载工具" and sending links from the magnet list to the download client it
// names, against the real clients from Debian (support/client_daemons.h); a loopback server stands in only
// for an answer that echoes the password back.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <nlohmann/json.hpp>
#include <ostream>

#include "app/client_settings.h"
#include "clients/client_test_kit.h"
#include "gui/gui_queue.h"
#include "gui/link_sender.h"
#include "gui/main_window.h"
#include "gui/status_message.h"
#include "listed_rows.h"
#include "support/loopback_server.h"
#include "support/scoped_net_limits.h"
#include "util/code_page.h"
#include "window_harness.h"

namespace fw::test {

// Test lists name each real client by its name.
static void PrintTo(DaemonKind kind, std::ostream* out) {
    *out << GbkToUtf8(ClientKindName(KindOf(kind)));
}

}  // namespace fw::test

namespace fw {
namespace {

using test::ClientDaemon;
using test::DaemonKind;
using test::DoubleClickRow;
using test::ListedRows;
using test::RowCenter;
using test::WaitUntil;
using test::WindowHarness;

QString Q(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

QString KindName(DaemonKind kind) {
    return Q(GbkToUtf8(ClientKindName(test::KindOf(kind))));
}

// The group's controls in a window, shown on the settings page.
struct Group {
    explicit Group(WindowHarness& harness)
        : kind(harness.Find<QComboBox>(QStringLiteral("下载工具类型_组合框"))),
          address(harness.Find<QLineEdit>(QStringLiteral("下载工具地址_编辑框"))),
          user(harness.Find<QLineEdit>(QStringLiteral("下载工具用户名_编辑框"))),
          password(harness.Find<QLineEdit>(QStringLiteral("下载工具密码_编辑框"))),
          passwordLabel(harness.Find<QLabel>(QStringLiteral("下载工具密码_标签"))),
          showPassword(harness.Find<QCheckBox>(QStringLiteral("显示密码_选择框"))),
          saveFolder(harness.Find<QLineEdit>(QStringLiteral("保存目录_编辑框"))),
          addPaused(harness.Find<QCheckBox>(QStringLiteral("添加后暂停_选择框"))),
          check(harness.Find<QPushButton>(QStringLiteral("测试连接_按钮"))),
          checkResult(harness.Find<QLabel>(QStringLiteral("测试连接_结果"))) {
        harness.Find<QTabWidget>(QStringLiteral("选择夹1"))->setCurrentIndex(3);
        harness.Find<QScrollArea>(QStringLiteral("设置中心_滚动区"))->ensureWidgetVisible(check);
    }

    // As the user picks a type from the list.
    void ChooseKind(const QString& name) const {
        kind->setFocus();
        kind->setCurrentIndex(kind->findText(name));
    }

    // The field's whole text replaced by `text`, typed as an input method commits it.
    static void Enter(QLineEdit* field, const QString& text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        if (!text.isEmpty()) {
            test::TypeWithInputMethod(field, text);
        }
    }

    // Sets the group to talk to `client` with `secret`, as a user would.
    void PointAt(const ClientDaemon& client, const std::string& secret = test::kClientPassword) const {
        ChooseKind(KindName(client.Kind()));
        Enter(address, Q(client.Address()));
        if (client.Kind() != DaemonKind::Aria2) {
            Enter(user, Q(test::kClientUser));
        }
        Enter(password, Q(secret));
    }

    // Presses "测试连接" from the keyboard and waits for what it found.
    QString Check() const {
        check->setFocus(Qt::TabFocusReason);
        QTest::keyClick(check, Qt::Key_Space);
        EXPECT_EQ(checkResult->text(), QStringLiteral("正在连接…"));
        EXPECT_EQ(QApplication::focusWidget(), check);  // the keyboard stays where it was
        EXPECT_TRUE(WaitUntil([&] { return checkResult->text() != QStringLiteral("正在连接…"); },
                              std::chrono::seconds(60)));
        return checkResult->text();
    }

    QComboBox* kind;
    QLineEdit* address;
    QLineEdit* user;
    QLineEdit* password;
    QLabel* passwordLabel;
    QCheckBox* showPassword;
    QLineEdit* saveFolder;
    QCheckBox* addPaused;
    QPushButton* check;
    QLabel* checkResult;
};

QAction* SendItem(WindowHarness& harness) {
    return harness.Find<QMenu>(QStringLiteral("磁力链接"))
        ->findChild<QAction*>(QStringLiteral("发送到下载工具"));
}

QString Shown(WindowHarness& harness) {
    return harness.Window().Messages().Shown();
}

// A magnet link as a site lists it (UTF-8).
std::string MagnetLink(int number, const std::string& nameUtf8 = {}) {
    return GbkToUtf8(test::Magnet(test::InfoHash(number), nameUtf8));
}

std::vector<std::string> Hashes(const std::vector<test::DaemonTorrent>& torrents) {
    std::vector<std::string> hashes;
    for (const test::DaemonTorrent& torrent : torrents) {
        hashes.push_back(torrent.hash);
    }
    return hashes;
}

TEST(DownloadClientSettings, EveryChangeIsWrittenAndTheNextStartShowsIt) {
    WindowHarness harness({}, std::nullopt);
    Group group(harness);
    EXPECT_EQ(group.kind->currentText(), QStringLiteral("系统"));
    EXPECT_FALSE(group.address->isEnabled());
    EXPECT_FALSE(group.check->isEnabled());
    EXPECT_FALSE(std::filesystem::exists(harness.SettingsPath()));  // reading it wrote nothing

    group.ChooseKind(QStringLiteral("qBittorrent"));
    EXPECT_TRUE(group.address->isEnabled());
    EXPECT_TRUE(group.check->isEnabled());
    Group::Enter(group.address, QStringLiteral(" http://nas:8080 "));
    Group::Enter(group.user, Q(test::kClientUser));
    Group::Enter(group.password, Q(test::kClientPassword));
    Group::Enter(group.saveFolder, QStringLiteral("/srv/电影 新"));
    QTest::mouseClick(group.addPaused, Qt::LeftButton);

    const ClientSettings stored = LoadClientSettings(harness.SettingsPath());
    EXPECT_EQ(stored.kind, ClientKind::QBittorrent);
    EXPECT_EQ(stored.address, "http://nas:8080");
    EXPECT_EQ(GbkToUtf8(stored.user), test::kClientUser);
    EXPECT_EQ(GbkToUtf8(stored.password), test::kClientPassword);
    EXPECT_EQ(GbkToUtf8(stored.saveFolder), "/srv/电影 新");
    EXPECT_TRUE(stored.addPaused);
    // A file that holds a password is its owner's alone.
    const auto others = std::filesystem::perms::group_all | std::filesystem::perms::others_all;
    EXPECT_EQ(std::filesystem::status(harness.SettingsPath()).permissions() & others,
              std::filesystem::perms::none);

    // The next start shows the section as it was left, and writes nothing.
    const std::string section = harness.SettingsSection("下载工具");
    ASSERT_FALSE(section.empty()) << harness.SettingsFileText();
    WindowHarness next({}, section);
    const std::string before = next.SettingsFileText();
    Group shown(next);
    EXPECT_EQ(shown.kind->currentText(), QStringLiteral("qBittorrent"));
    EXPECT_EQ(shown.address->text(), QStringLiteral("http://nas:8080"));
    EXPECT_EQ(shown.user->text(), Q(test::kClientUser));
    EXPECT_EQ(shown.password->text(), Q(test::kClientPassword));
    EXPECT_EQ(shown.saveFolder->text(), QStringLiteral("/srv/电影 新"));
    EXPECT_TRUE(shown.addPaused->isChecked());
    EXPECT_TRUE(SendItem(next)->isEnabled());
    EXPECT_EQ(next.SettingsFileText(), before);

    // Back to 系统: written too, and the menu item goes grey.
    shown.ChooseKind(QStringLiteral("系统"));
    EXPECT_EQ(LoadClientSettings(next.SettingsPath()).kind, ClientKind::System);
    EXPECT_FALSE(SendItem(next)->isEnabled());
}

TEST(DownloadClientSettings, EachTypeShowsItsUsualAddressAndTheFieldsItTakes) {
    struct Case {
        const char* stored;  // "类型" in the file
        const char* shown;
        const char* placeholder;
        bool user;                  // the user field takes input
        bool password;              // so does the password field
        const char* passwordLabel;  // what the password is called
    };
    const Case cases[] = {
        {"aria2", "aria2", "http://127.0.0.1:6800/jsonrpc", false, true, "RPC 密钥："},
        {"qbittorrent", "qBittorrent", "http://127.0.0.1:8080", true, true, "密码："},
        {"Transmission", "Transmission", "http://127.0.0.1:9091/transmission/rpc", true, true, "密码："},
        {"迅雷", "系统", "", false, false, "密码："},
    };
    for (const Case& c : cases) {
        WindowHarness harness({}, std::string("[下载工具]\r\n类型=") + c.stored + "\r\n");
        Group group(harness);
        EXPECT_EQ(group.kind->currentText().toStdString(), c.shown) << c.stored;
        EXPECT_EQ(group.address->placeholderText().toStdString(), c.placeholder) << c.stored;
        EXPECT_EQ(group.user->isEnabled(), c.user) << c.stored;
        EXPECT_EQ(group.password->isEnabled(), c.password) << c.stored;
        EXPECT_EQ(group.passwordLabel->text().toStdString(), c.passwordLabel) << c.stored;
        EXPECT_EQ(group.check->isEnabled(), c.password) << c.stored;
    }
}

TEST(DownloadClientSettings, ThePasswordShowsAsDotsUntilTheUserRevealsIt) {
    WindowHarness harness({}, "[下载工具]\r\n类型=Transmission\r\n密码=secret\r\n");
    Group group(harness);
    EXPECT_EQ(group.password->echoMode(), QLineEdit::Password);
    QTest::mouseClick(group.showPassword, Qt::LeftButton);
    EXPECT_EQ(group.password->echoMode(), QLineEdit::Normal);
    QTest::mouseClick(group.showPassword, Qt::LeftButton);
    EXPECT_EQ(group.password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(group.password->text(), QStringLiteral("secret"));
}

// The settings file keeps its texts in GBK: a character that GBK lacks is refused where it is pasted or
// typed, with a word saying why, and the field and the file keep the password they had.
TEST(DownloadClientSettings, ACharacterTheSettingsFileCannotHoldIsRefusedWithAWord) {
    WindowHarness harness({}, "[下载工具]\r\n类型=Transmission\r\n密码=secret\r\n");
    Group group(harness);
    group.password->setFocus();
    group.password->end(false);
    QApplication::clipboard()->setText(QStringLiteral("x\U0001F600"));
    QTest::keyClick(group.password, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(group.password->text(), QStringLiteral("secret"));
    EXPECT_TRUE(group.checkResult->text().contains(QStringLiteral("GBK")))
        << group.checkResult->text().toStdString();
    test::TypeWithInputMethod(group.password, QStringLiteral("\U0001F600"));
    EXPECT_EQ(group.password->text(), QStringLiteral("secret"));
    EXPECT_EQ(GbkToUtf8(LoadClientSettings(harness.SettingsPath()).password), "secret");

    // What GBK holds goes in as before, and clears the word.
    test::TypeWithInputMethod(group.password, QStringLiteral("密€"));
    EXPECT_EQ(group.password->text(), QStringLiteral("secret密€"));
    EXPECT_EQ(GbkToUtf8(LoadClientSettings(harness.SettingsPath()).password), "secret密€");
    EXPECT_TRUE(group.checkResult->text().isEmpty());
}

TEST(DownloadClientSettings, EveryControlIsNamedAndTheKeyboardGoesThroughThemInReadingOrder) {
    WindowHarness harness({}, "[下载工具]\r\n类型=qBittorrent\r\n");
    Group group(harness);
    const std::vector<QWidget*> order = {group.kind,      group.address,      group.user,
                                         group.password,  group.showPassword, group.saveFolder,
                                         group.addPaused, group.check};
    std::vector<std::string> expected;
    for (QWidget* widget : order) {
        ASSERT_NE(widget, nullptr);
        EXPECT_FALSE(widget->accessibleName().isEmpty()) << widget->objectName().toStdString();
        expected.push_back(widget->objectName().toStdString());
    }
    EXPECT_FALSE(group.checkResult->accessibleName().isEmpty());
    std::vector<std::string> reached = {expected.front()};
    group.kind->setFocus(Qt::TabFocusReason);
    for (std::size_t i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached.push_back(QApplication::focusWidget()->objectName().toStdString());
    }
    EXPECT_EQ(reached, expected);
    // Each caption shows whole.
    for (QWidget* widget :
         harness.Find<QWidget>(QStringLiteral("下载工具_分组框"))->findChildren<QWidget*>()) {
        if (qobject_cast<QLabel*>(widget) || qobject_cast<QCheckBox*>(widget) ||
            qobject_cast<QPushButton*>(widget)) {
            if (!widget->property("wordWrap").toBool()) {
                EXPECT_GE(widget->width(), widget->sizeHint().width()) << widget->objectName().toStdString();
            }
        }
    }
}

TEST(DownloadClientSettings, TypeSystemKeepsHandingLinksToTheDesktop) {
    // An address where nothing listens: were anything sent, it would fail there.
    WindowHarness harness({}, "[下载工具]\r\n类型=系统\r\n地址=http://127.0.0.1:9/jsonrpc\r\n");
    QTreeView* view = ListedRows(harness).Magnet({MagnetLink(1), MagnetLink(2)});
    EXPECT_FALSE(SendItem(harness)->isEnabled());
    DoubleClickRow(view, 0);
    EXPECT_EQ(Shown(harness), QStringLiteral("已复制链接，已交给磁力链接程序"));
    ASSERT_EQ(harness.Recorded().opened.size(), 1u);
    EXPECT_EQ(harness.Recorded().opened[0].toString().toStdString(), MagnetLink(1));

    // A client chosen and then 系统 again: the desktop once more.
    Group group(harness);
    group.ChooseKind(QStringLiteral("aria2"));
    EXPECT_TRUE(SendItem(harness)->isEnabled());
    group.ChooseKind(QStringLiteral("系统"));
    EXPECT_FALSE(SendItem(harness)->isEnabled());
    view = ListedRows(harness).Magnet({});
    DoubleClickRow(view, 1);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), MagnetLink(2));
    ASSERT_EQ(harness.Recorded().opened.size(), 2u);
    EXPECT_EQ(harness.Recorded().opened[1].toString().toStdString(), MagnetLink(2));
    harness.WaitForWorkers();
    EXPECT_EQ(Shown(harness), QStringLiteral("已复制链接，已交给磁力链接程序"));
}

std::string PrintKind(const testing::TestParamInfo<DaemonKind>& info) {
    return KindName(info.param).toStdString();
}

class RealClientInWindow : public testing::TestWithParam<DaemonKind> {};

TEST_P(RealClientInWindow, TheConnectionTestSaysWhatAnsweredOrWhyNothingDid) {
    FW_START_CLIENT(client, GetParam(), test::kClientPassword);
    WindowHarness harness;
    Group group(harness);
    group.PointAt(client, "wrong");
    EXPECT_EQ(group.Check(), QStringLiteral("连接失败：用户名或密码错误"));

    Group::Enter(group.password, Q(test::kClientPassword));
    EXPECT_TRUE(group.checkResult->text().isEmpty());  // a result belongs to the settings it tried
    const QString found = group.Check();
    EXPECT_TRUE(found.startsWith(QStringLiteral("连接成功：") + KindName(GetParam()) + " "))
        << found.toStdString();

    Group::Enter(group.address, Q("http://127.0.0.1:" + std::to_string(test::FreeLoopbackPort()) + "/"));
    EXPECT_EQ(group.Check(), QStringLiteral("连接失败：无法连接"));
    EXPECT_TRUE(client.Torrents().empty());  // a test adds nothing
}

TEST(DownloadClientSettings, PressingTheTestAgainWhileOneIsOnItsWayLogsInNoMoreThanOnce) {
    // qBittorrent bans an address after five failed log-ins: six presses must not cost six.
    FW_START_CLIENT(client, DaemonKind::QBittorrent, test::kClientPassword);
    WindowHarness harness;
    Group group(harness);
    group.PointAt(client, "wrong");
    client.Freeze();
    group.check->setFocus(Qt::TabFocusReason);
    for (int press = 0; press < 6; ++press) {
        QTest::keyClick(group.check, Qt::Key_Space);
    }
    client.Thaw();
    EXPECT_TRUE(WaitUntil([&] { return group.checkResult->text() != QStringLiteral("正在连接…"); }));
    EXPECT_EQ(group.checkResult->text(), QStringLiteral("连接失败：用户名或密码错误"));

    Group::Enter(group.password, Q(test::kClientPassword));
    EXPECT_TRUE(group.Check().startsWith(QStringLiteral("连接成功：qBittorrent ")));
}

TEST_P(RealClientInWindow, ADoubleClickAndTheMenuSendLinksToTheClientInViewOrder) {
    FW_START_CLIENT(client, GetParam(), test::kClientPassword);
    WindowHarness harness;
    Group group(harness);
    group.PointAt(client);
    const std::string folder = (client.Folder() / "电影 新").string();
    Group::Enter(group.saveFolder, Q(folder));
    QTest::mouseClick(group.addPaused, Qt::LeftButton);

    const std::vector<std::string> links = {MagnetLink(1, "流浪地球 2"), MagnetLink(2), "file:///etc/passwd",
                                            MagnetLink(3)};
    QTreeView* view = ListedRows(harness).Magnet(links);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    DoubleClickRow(view, 0);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), links[0]);  // copied, as ever
    EXPECT_EQ(Shown(harness), QStringLiteral("已复制链接，正在发送到 ") + KindName(GetParam()) + "…");
    ASSERT_TRUE(harness.WaitForWorkers());
    EXPECT_EQ(Shown(harness), QStringLiteral("已复制链接，已发送到 ") + KindName(GetParam()));
    EXPECT_TRUE(harness.Recorded().opened.empty());  // the client took it, not the desktop

    // Sorted by link, last first: 3, 2, 1, then the row that is no link; three of them chosen.
    view->sortByColumn(2, Qt::DescendingOrder);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, RowCenter(view, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, RowCenter(view, 1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, RowCenter(view, 3));
    ASSERT_TRUE(SendItem(harness)->isEnabled());
    SendItem(harness)->trigger();
    EXPECT_EQ(Shown(harness), QStringLiteral("正在发送 3 个链接到 ") + KindName(GetParam()) + "…");
    ASSERT_TRUE(harness.WaitForWorkers());
    EXPECT_EQ(Shown(harness), QStringLiteral("已发送 2 个链接到 ") + KindName(GetParam()) +
                                  QStringLiteral("，1 个发送失败：不是磁力链接或网址"));
    EXPECT_TRUE(harness.Window().Messages().styleSheet().contains(QStringLiteral("#fdecea")));

    const std::vector<test::DaemonTorrent> torrents = client.Torrents();
    EXPECT_EQ(Hashes(torrents),
              std::vector<std::string>({test::InfoHash(1), test::InfoHash(3), test::InfoHash(2)}));
    for (const test::DaemonTorrent& torrent : torrents) {
        EXPECT_EQ(torrent.folder, folder) << torrent.hash;
        EXPECT_TRUE(torrent.paused) << torrent.hash << " " << torrent.state;
    }
    if (!torrents.empty()) {
        EXPECT_EQ(torrents[0].name, "流浪地球 2");
    }
}

TEST_P(RealClientInWindow, AWrongPasswordSaysSoAndLeavesTheLinkOnTheClipboard) {
    FW_START_CLIENT(client, GetParam(), test::kClientPassword);
    WindowHarness harness;
    Group(harness).PointAt(client, "wrong");
    QTreeView* view = ListedRows(harness).Magnet({MagnetLink(1)});
    DoubleClickRow(view, 0);
    ASSERT_TRUE(harness.WaitForWorkers());
    EXPECT_EQ(Shown(harness), QStringLiteral("发送失败：用户名或密码错误（链接已复制）"));
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), MagnetLink(1));
    EXPECT_TRUE(harness.Recorded().opened.empty());
    EXPECT_TRUE(client.Torrents().empty());
}

TEST(LinkSending, AfterARefusedLogInNoSendLogsInAgainUntilTheSettingsChange) {
    // qBittorrent bans an address for an hour after five failed log-ins: six double-clicks must not cost six.
    FW_START_CLIENT(client, DaemonKind::QBittorrent, test::kClientPassword);
    WindowHarness harness;
    Group group(harness);
    group.PointAt(client, "wrong");
    QTreeView* view = ListedRows(harness).Magnet({MagnetLink(1), MagnetLink(2)});
    DoubleClickRow(view, 0);
    ASSERT_TRUE(harness.WaitForWorkers());
    EXPECT_EQ(Shown(harness), QStringLiteral("发送失败：用户名或密码错误（链接已复制）"));
    for (int click = 0; click < 5; ++click) {
        DoubleClickRow(view, 0);
        ASSERT_TRUE(harness.WaitForWorkers());
        EXPECT_EQ(Shown(harness),
                  QStringLiteral("发送失败：用户名或密码错误，请在设置中心改正后再发送（链接已复制）"));
    }

    Group(harness).PointAt(client);
    view = ListedRows(harness).Magnet({});
    DoubleClickRow(view, 1);
    ASSERT_TRUE(harness.WaitForWorkers());
    EXPECT_EQ(Shown(harness), QStringLiteral("已复制链接，已发送到 qBittorrent"));
    EXPECT_EQ(Hashes(client.Torrents()), std::vector<std::string>({test::InfoHash(2)}));
}

INSTANTIATE_TEST_SUITE_P(, RealClientInWindow,
                         testing::Values(DaemonKind::Aria2, DaemonKind::QBittorrent,
                                         DaemonKind::Transmission),
                         PrintKind);

TEST(LinkSending, TheWindowGoesOnAnsweringTheUserWhileTheClientSaysNothing) {
    FW_START_CLIENT(client, DaemonKind::Aria2, test::kClientPassword);
    WindowHarness harness;
    Group(harness).PointAt(client);
    QTreeView* view = ListedRows(harness).Magnet({MagnetLink(1)});
    client.Freeze();

    DoubleClickRow(view, 0);
    // The double-click is over while the client has not said a word: the send is on its way.
    EXPECT_EQ(Shown(harness), QStringLiteral("已复制链接，正在发送到 aria2…"));
    // Meanwhile the window takes the user's typing and clicks.
    auto* searchBox = harness.Find<QLineEdit>(QStringLiteral("搜索名称"));
    test::TypeWithInputMethod(searchBox, QStringLiteral("三体"));
    EXPECT_EQ(searchBox->text(), QStringLiteral("三体"));
    auto* tabs = harness.Find<QTabWidget>(QStringLiteral("选择夹1"));
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(3).center());
    EXPECT_EQ(tabs->currentIndex(), 3);

    // The client wakes up and takes the link that was waiting for it all along.
    client.Thaw();
    ASSERT_TRUE(harness.WaitForWorkers());
    EXPECT_EQ(Shown(harness), QStringLiteral("已复制链接，已发送到 aria2"));
    EXPECT_EQ(Hashes(client.Torrents()), std::vector<std::string>({test::InfoHash(1)}));
}

TEST(LinkSending, AClientThatNeverAnswersTimesOutAndTheMessageSaysSo) {
    FW_START_CLIENT(client, DaemonKind::Aria2, test::kClientPassword);
    // The send gives up on the silent client after a few seconds, not the minute a user would wait.
    NetLimits limits = test::QuickNetLimits();
    limits.totalTimeoutMs = 3'000;
    const test::ScopedNetLimits quick(limits);
    WindowHarness harness;
    Group(harness).PointAt(client);
    QTreeView* view = ListedRows(harness).Magnet({MagnetLink(1)});
    client.Freeze();
    DoubleClickRow(view, 0);
    EXPECT_TRUE(harness.WaitForWorkers());
    EXPECT_EQ(Shown(harness), QStringLiteral("发送失败：超时（链接已复制）"));
    EXPECT_TRUE(harness.Window().Messages().styleSheet().contains(QStringLiteral("#fdecea")));
    client.Thaw();
}

TEST(LinkSending, ASendStartedWhileAnotherIsOnItsWayFollowsIt) {
    FW_START_CLIENT(client, DaemonKind::Aria2, test::kClientPassword);
    WindowHarness harness;
    Group group(harness);
    group.PointAt(client);
    QTest::mouseClick(group.addPaused, Qt::LeftButton);  // paused, so the client keeps them in its queue
    QTreeView* view = ListedRows(harness).Magnet({MagnetLink(1), MagnetLink(2), MagnetLink(3)});
    client.Freeze();

    DoubleClickRow(view, 0);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, RowCenter(view, 1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, RowCenter(view, 2));
    SendItem(harness)->trigger();
    EXPECT_EQ(Shown(harness), QStringLiteral("正在发送 2 个链接到 aria2…"));
    client.Thaw();
    ASSERT_TRUE(harness.WaitForWorkers());
    EXPECT_EQ(Shown(harness), QStringLiteral("已发送 2 个链接到 aria2"));
    EXPECT_EQ(Hashes(client.Torrents()),
              std::vector<std::string>({test::InfoHash(1), test::InfoHash(2), test::InfoHash(3)}));
}

TEST(LinkSending, AnAnswerThatComesAfterTheWindowIsGoneTouchesNothing) {
    FW_START_CLIENT(client, DaemonKind::Aria2, test::kClientPassword);
    const std::shared_ptr<gui::GuiQueue> queue = gui::GuiQueue::Create();
    WorkerThreads workers;
    auto window = std::make_unique<QWidget>();
    auto* messages = new gui::StatusMessage(new QStatusBar(window.get()), window.get());
    auto* sender = new gui::LinkSender(queue, workers, *messages, window.get());
    sender->SetClient(test::SettingsFor(client));
    client.Freeze();
    sender->Send({test::Magnet(test::InfoHash(1))}, /*copied=*/false);
    window.reset();  // the sender and the message area go with it
    client.Thaw();
    ASSERT_TRUE(workers.WaitUntilIdleFor(std::chrono::seconds(60)));
    queue->Drain();  // the answer arrives with no one left to tell
    EXPECT_EQ(Hashes(client.Torrents()), std::vector<std::string>({test::InfoHash(1)}));
}

// Every text the window shows anywhere, with where it is, but what the password field holds.
std::vector<std::pair<std::string, QString>> WindowTexts(QLineEdit* passwordField) {
    std::vector<std::pair<std::string, QString>> texts;
    for (QWidget* widget : QApplication::allWidgets()) {
        const std::string where =
            widget->objectName().toStdString() + " (" + widget->metaObject()->className() + ")";
        for (const QString& text :
             {widget->accessibleName(), widget->accessibleDescription(), widget->toolTip(),
              widget->statusTip(), widget->whatsThis(), widget->windowTitle()}) {
            texts.emplace_back(where, text);
        }
        // The field holds it, and its accessible value says only how many characters it has.
        if (widget != passwordField) {
            texts.emplace_back(where, widget->property("text").toString());
            texts.emplace_back(where, widget->property("placeholderText").toString());
        }
        for (const QAction* action : widget->actions()) {
            texts.emplace_back(where + " action", action->text() + action->toolTip());
        }
        if (QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget)) {
            for (const QAccessible::Text kind :
                 {QAccessible::Name, QAccessible::Description, QAccessible::Value}) {
                texts.emplace_back(where + " accessible", accessible->text(kind));
            }
        }
    }
    return texts;
}

TEST(DownloadClientSecrets, ThePasswordShowsNowhereButInItsOwnFieldEvenWhenAnAnswerEchoesIt) {
    const std::string secret = "pa ss&wd%2B+:密码";
    // Not a client: a server that puts the whole request it got, secret and all, into its error text.
    test::LoopbackServer echo([](const test::RecordedRequest& request, test::Responder& reply) {
        const nlohmann::json call = nlohmann::json::parse(request.body, nullptr, false);
        const nlohmann::json answer = {{"jsonrpc", "2.0"},
                                       {"id", call.is_object() ? call["id"] : nlohmann::json()},
                                       {"error", {{"code", 1}, {"message", request.body}}}};
        reply.Send(400, "Bad Request", {{"Content-Type", "application/json"}}, answer.dump());
    });
    WindowHarness harness;
    Group group(harness);
    group.ChooseKind(QStringLiteral("aria2"));
    Group::Enter(group.address, Q(echo.Url("/jsonrpc")));
    Group::Enter(group.password, Q(secret));
    const QString found = group.Check();
    EXPECT_TRUE(found.contains(QStringLiteral("***"))) << found.toStdString();  // the echo, masked

    QTreeView* view = ListedRows(harness).Magnet({MagnetLink(1)});
    DoubleClickRow(view, 0);
    ASSERT_TRUE(harness.WaitForWorkers());
    EXPECT_TRUE(Shown(harness).startsWith(QStringLiteral("发送失败："))) << Shown(harness).toStdString();
    ASSERT_FALSE(echo.Requests().empty());
    ASSERT_NE(echo.Requests()[0].body.find("token:" + secret), std::string::npos);  // it did go out

    harness.Find<QTabWidget>(QStringLiteral("选择夹1"))->setCurrentIndex(3);
    EXPECT_EQ(group.password->text(), Q(secret));
    for (const auto& [where, text] : WindowTexts(group.password)) {
        EXPECT_FALSE(text.contains(Q(secret))) << where << ": " << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("pa ss"))) << where << ": " << text.toStdString();
    }
}

}  // namespace
}  // namespace fw
