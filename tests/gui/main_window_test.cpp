#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <map>

#include "gui/main_window.h"
#include "gui/picture_box.h"
#include "gui/poster_grid.h"
#include "gui/result_list_model.h"
#include "gui/result_list_view.h"
#include "util/code_page.h"
#include "window_harness.h"

namespace fw {
namespace {

using test::FixtureOptions;
using test::FixtureSite;
using test::WaitUntil;
using test::WindowHarness;

FixtureOptions ResultsPerPage(int results) {
    FixtureOptions options;
    options.resultsPerPage = results;
    return options;
}

struct Place {
    const char* name;
    QRect rect;
};

TEST(MainWindow, ArrangesTheRunButtonsOnTheirFramesAndThePostersOnOneRow) {
    WindowHarness harness;
    const Place places[] = {
        {"搜索名称", {50, 40, 802, 35}},      {"标签1", {851, 40, 130, 35}},
        {"标签2", {980, 40, 130, 35}},        {"搜索_按钮", {852, 41, 128, 33}},
        {"停止_按钮", {852, 41, 128, 33}},    {"暂停_按钮", {981, 41, 128, 33}},
        {"继续_按钮", {981, 41, 128, 33}},    {"选择夹1", {0, 110, 1288, 682}},
        {"超文本浏览框1", {648, 80, 64, 32}}, {"图片框13", {15, 50, 20, 220}},
        {"图片框14", {1125, 50, 20, 220}},
    };
    for (const Place& place : places) {
        auto* widget = harness.Find<QWidget>(QString::fromUtf8(place.name));
        ASSERT_NE(widget, nullptr) << place.name;
        EXPECT_EQ(widget->geometry(), place.rect) << place.name;
    }
    const int lefts[] = {50, 230, 410, 590, 770, 950};
    for (int slot = 1; slot <= 12; ++slot) {
        const QString n = QString::number(slot);
        const int left = lefts[(slot - 1) % 6];
        EXPECT_EQ(harness.Find<QWidget>("图片框" + n)->geometry(), QRect(left, 50, 160, 220)) << slot;
        EXPECT_EQ(harness.Find<QWidget>("网络评分" + n)->geometry(), QRect(140, 0, 20, 20)) << slot;
        EXPECT_EQ(harness.Find<QWidget>("电影主演" + n)->geometry(), QRect(0, 200, 160, 20)) << slot;
        EXPECT_EQ(harness.Find<QWidget>("电影名称" + n)->geometry(), QRect(left, 290, 160, 20)) << slot;
        EXPECT_EQ(harness.Find<QWidget>("上映时间" + n)->geometry(), QRect(left, 320, 160, 20)) << slot;
    }
    for (const char* list : {"超级列表框1", "超级列表框2", "编辑框1"}) {
        EXPECT_EQ(harness.Find<QWidget>(QString::fromUtf8(list))->geometry(), QRect(0, 20, 1159, 346))
            << list;
    }
}

TEST(MainWindow, StartsIdleWithTheFocusInTheSearchBox) {
    WindowHarness harness;
    gui::MainWindow& window = harness.Window();
    EXPECT_TRUE(window.windowTitle().startsWith(QStringLiteral(
        "Brannoc Ferrowind 2.0 （ "
        "PS：如果大家有什么好用的资源站，可联系我添加到软件内，软件的成长，离不开大家的支持。 ")));
    EXPECT_EQ(window.focusWidget(), harness.Find<QWidget>(QStringLiteral("搜索名称")));
    EXPECT_EQ(harness.Find<QPushButton>(QStringLiteral("搜索_按钮"))->text(), QStringLiteral("搜索"));
    EXPECT_TRUE(harness.Find<QPushButton>(QStringLiteral("搜索_按钮"))->isVisible());
    EXPECT_FALSE(harness.Find<QPushButton>(QStringLiteral("停止_按钮"))->isVisible());
    EXPECT_TRUE(harness.Find<QPushButton>(QStringLiteral("暂停_按钮"))->isVisible());
    EXPECT_FALSE(harness.Find<QPushButton>(QStringLiteral("暂停_按钮"))->isEnabled());
    EXPECT_FALSE(harness.Find<QPushButton>(QStringLiteral("继续_按钮"))->isVisible());
    EXPECT_FALSE(harness.Find<QWidget>(QStringLiteral("超文本浏览框1"))->isVisible());

    auto* tabs = harness.Find<QTabWidget>(QStringLiteral("选择夹1"));
    EXPECT_EQ(tabs->currentIndex(), 0);
    const QStringList pages = {"院线热映", "磁力链接", "在线播放", "设置中心", "打赏赞助", "更新日志"};
    ASSERT_EQ(tabs->count(), pages.size());
    for (int i = 0; i < tabs->count(); ++i) {
        EXPECT_EQ(tabs->tabText(i), pages[i]);
    }

    const QStringList panes = {" 磁力链接： 无", " 在线播放： 无", " 过滤链接： 无", " 过滤资源： 无",
                               " 搜索耗时： 无"};
    const int widths[] = {232, 232, 232, 232, 231};
    for (int pane = 0; pane < 5; ++pane) {
        auto* label = harness.Find<QLabel>(QStringLiteral("状态条1_%1").arg(pane));
        EXPECT_EQ(label->text(), panes[pane]);
        EXPECT_EQ(label->width(), widths[pane]);
    }
}

TEST(MainWindow, IsAWindowToAssistiveTechnology) {
    WindowHarness harness;
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&harness.Window());
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Window);
    EXPECT_EQ(accessible->text(QAccessible::Name), harness.Window().windowTitle());
}

TEST(MainWindow, HoldsTheHeightAt525WhileTheWidthIsTheUsers) {
    WindowHarness harness;
    gui::MainWindow& window = harness.Window();
    EXPECT_EQ(window.height(), 525);
    window.resize(1400, 800);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.height(), 525);
    EXPECT_EQ(window.width(), 1400);
    window.resize(1000, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.size(), QSize(1000, 525));
    // The status bar stays docked on the bottom edge across the whole width.
    EXPECT_EQ(harness.Find<QStatusBar>(QStringLiteral("状态条1"))->geometry(), QRect(0, 505, 1000, 20));
}

TEST(MainWindow, AnEmptySearchBoxShowsTheMessageAndStartsNothing) {
    WindowHarness harness({}, std::string(), /*recordMessages=*/false);
    QString text;
    QString caption;
    QMessageBox::StandardButtons buttons;
    bool modal = false;
    test::OnNextModal([&](QWidget* shown) {
        auto* box = qobject_cast<QMessageBox*>(shown);
        ASSERT_NE(box, nullptr);
        text = box->text();
        caption = box->windowTitle();
        buttons = box->standardButtons();
        modal = box->windowModality() == Qt::ApplicationModal;
    });
    QTest::mouseClick(harness.Find<QPushButton>(QStringLiteral("搜索_按钮")), Qt::LeftButton);
    EXPECT_EQ(text, QStringLiteral("请输入电影名称再进行搜索"));
    EXPECT_EQ(caption, QStringLiteral("信息："));
    EXPECT_EQ(buttons, QMessageBox::Ok);
    EXPECT_TRUE(modal);
    harness.CatchUp();
    EXPECT_EQ(harness.Window().Engine().Workers().Live(), 0);
    EXPECT_EQ(harness.Find<QTabWidget>(QStringLiteral("选择夹1"))->currentIndex(), 0);
    EXPECT_EQ(harness.Find<QLabel>(QStringLiteral("状态条1_0"))->text(), QStringLiteral(" 磁力链接： 无"));
}

TEST(MainWindow, ABlankKeywordIsSearchedAsTyped) {
    WindowHarness harness({}, "[软件设置]\r\n搜索页数=1\r\n间隔时间=100\r\n");
    ASSERT_TRUE(harness.SearchToEnd(QStringLiteral(" ")));
    EXPECT_TRUE(harness.Recorded().messages.empty());
    EXPECT_EQ(harness.Window().Engine().CurrentRun()->keyword, " ");
}

// The buttons of each run state, as search, stop, pause (shown, enabled), continue.
struct ButtonStates {
    bool search, stop, pause, pauseEnabled, resume;
    bool operator==(const ButtonStates&) const = default;
};

ButtonStates Buttons(WindowHarness& harness) {
    harness.CatchUp();
    auto* pause = harness.Find<QPushButton>(QStringLiteral("暂停_按钮"));
    return {harness.Find<QPushButton>(QStringLiteral("搜索_按钮"))->isVisible(),
            harness.Find<QPushButton>(QStringLiteral("停止_按钮"))->isVisible(), pause->isVisible(),
            pause->isEnabled(), harness.Find<QPushButton>(QStringLiteral("继续_按钮"))->isVisible()};
}

constexpr ButtonStates kIdle{true, false, true, false, false};
constexpr ButtonStates kRunning{false, true, true, true, false};
constexpr ButtonStates kPaused{false, true, false, true, true};

TEST(MainWindow, TheRunButtonsFollowARunThroughPauseContinueAndStop) {
    // Ten pages half a second apart: long enough to pause, continue and stop by hand.
    WindowHarness harness(ResultsPerPage(3), "[软件设置]\r\n搜索页数=10\r\n间隔时间=500\r\n");
    auto click = [&](const char* name) {
        QTest::mouseClick(harness.Find<QPushButton>(QString::fromUtf8(name)), Qt::LeftButton);
    };
    auto* box = harness.Find<QLineEdit>(QStringLiteral("搜索名称"));
    test::TypeWithInputMethod(box, QStringLiteral("流浪地球"));
    click("搜索_按钮");
    ASSERT_TRUE(WaitUntil([&] { return Buttons(harness) == kRunning; }));
    EXPECT_EQ(harness.Find<QTabWidget>(QStringLiteral("选择夹1"))->currentIndex(), 1);

    ASSERT_TRUE(WaitUntil([&] { return harness.Window().Engine().PagesHandedOut() >= 2; }));
    click("暂停_按钮");
    EXPECT_EQ(Buttons(harness), kPaused);
    const int pagesAtPause = harness.Window().Engine().PagesHandedOut();
    QTest::qWait(1200);  // more than two intervals
    EXPECT_EQ(harness.Window().Engine().PagesHandedOut(), pagesAtPause);

    click("继续_按钮");
    EXPECT_EQ(Buttons(harness), kRunning);
    ASSERT_TRUE(WaitUntil([&] { return harness.Window().Engine().PagesHandedOut() > pagesAtPause; }));

    click("停止_按钮");
    EXPECT_EQ(Buttons(harness), kIdle);
    const int pagesAtStop = harness.Window().Engine().PagesHandedOut();
    ASSERT_TRUE(harness.WaitForWorkers());
    EXPECT_LT(pagesAtStop, 10);
    EXPECT_EQ(harness.Window().Engine().PagesHandedOut(), pagesAtStop);
    EXPECT_EQ(Buttons(harness), kIdle);
    // Stopped before the last page: no online play in this run.
    EXPECT_EQ(harness.Window().Engine().PlayList().RowCount(), 0);
}

TEST(MainWindow, ARunToItsEndFillsBothListsWithRunningIdsAndTheStatusBar) {
    WindowHarness harness(ResultsPerPage(4), "[软件设置]\r\n搜索页数=2\r\n间隔时间=100\r\n");
    ASSERT_TRUE(harness.SearchToEnd(QStringLiteral("流浪地球")));
    EXPECT_EQ(Buttons(harness), kIdle);

    for (const char* name : {"超级列表框1", "超级列表框2"}) {
        auto* model = harness.Find<gui::ResultListView>(QString::fromUtf8(name))->ListModel();
        const auto rows = model->List().Rows();
        ASSERT_GT(rows.size(), 0u) << name;
        ASSERT_EQ(model->rowCount(), static_cast<int>(rows.size())) << name;
        for (int row = 0; row < model->rowCount(); ++row) {
            EXPECT_EQ(model->index(row, 0).data().toString(), QString::number(row + 1)) << name;
            for (int column = 1; column < model->columnCount(); ++column) {
                EXPECT_EQ(model->index(row, column).data().toString().toStdString(),
                          GbkToUtf8(rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]))
                    << name << " " << row << "," << column;
            }
        }
    }
    const int magnetRows = harness.Window().Engine().MagnetList().RowCount();
    const int playRows = harness.Window().Engine().PlayList().RowCount();
    EXPECT_EQ(harness.Find<QLabel>(QStringLiteral("状态条1_0"))->text(),
              QStringLiteral(" 磁力链接： %1  条").arg(magnetRows));
    EXPECT_EQ(harness.Find<QLabel>(QStringLiteral("状态条1_1"))->text(),
              QStringLiteral(" 在线播放： %1  条").arg(playRows));
    EXPECT_TRUE(
        harness.Find<QLabel>(QStringLiteral("状态条1_4"))->text().startsWith(QStringLiteral(" 搜索耗时： ")));
}

TEST(MainWindow, TheSponsorAndReleaseNotesPagesHoldTheirTexts) {
    WindowHarness harness;
    const Place places[] = {
        {"分组框2", {0, 20, 1160, 525}},     {"透明标签8", {400, 50, 350, 250}},
        {"图片框16", {150, 50, 250, 250}},   {"图片框15", {760, 50, 250, 250}},
        {"透明标签10", {150, 310, 250, 25}}, {"透明标签9", {760, 310, 250, 25}},
    };
    for (const Place& place : places) {
        EXPECT_EQ(harness.Find<QWidget>(QString::fromUtf8(place.name))->geometry(), place.rect) << place.name;
    }
    EXPECT_EQ(harness.Find<QLabel>(QStringLiteral("透明标签10"))->text(), QStringLiteral("支付宝"));
    EXPECT_EQ(harness.Find<QLabel>(QStringLiteral("透明标签9"))->text(), QStringLiteral("微信"));
    EXPECT_EQ(
        harness.Find<QLabel>(QStringLiteral("透明标签8"))->text(),
        QStringLiteral("\n\n\n\n\n\n我们一起来让这个世界有趣一点……\n\n听说，打赏我的人最后都找到了真爱。\n\n"
                       "听说打赏我的人，都进了福布斯排行榜\n\n打赏的都是天使。\n\n打赏了的人都会变美~\n\n"));
    auto* notes = harness.Find<QPlainTextEdit>(QStringLiteral("编辑框1"));
    EXPECT_TRUE(notes->isReadOnly());
    EXPECT_EQ(notes->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_TRUE(notes->toPlainText().contains(QStringLiteral("Ferrowind 2.0")));
    // Site addresses are changed on the settings page, not by editing the file.
    EXPECT_TRUE(notes->toPlainText().contains(QStringLiteral("在“设置中心”填写各站点的新地址")));
    EXPECT_FALSE(notes->toPlainText().contains(QStringLiteral("设置文件")));
    // The notes tell of the sources, the indexers and the download clients.
    for (const QString& news :
         {QStringLiteral("来源文件夹"), QStringLiteral("Torznab"), QStringLiteral("下载工具")}) {
        EXPECT_TRUE(notes->toPlainText().contains(news)) << news.toStdString();
    }
}

TEST(MainWindow, EveryControlAUserCanReachHasANameAndTheKeyboardGoesInOrder) {
    WindowHarness harness;
    gui::MainWindow& window = harness.Window();
    auto* tabs = harness.Find<QTabWidget>(QStringLiteral("选择夹1"));
    for (int page = 0; page < tabs->count(); ++page) {
        tabs->setCurrentIndex(page);
        for (QWidget* widget : window.findChildren<QWidget*>()) {
            if (!widget->isVisible() || widget->focusPolicy() == Qt::NoFocus ||
                widget->objectName().startsWith(QStringLiteral("qt_"))) {
                continue;
            }
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
            ASSERT_NE(accessible, nullptr);
            EXPECT_FALSE(accessible->text(QAccessible::Name).trimmed().isEmpty())
                << widget->metaObject()->className() << " " << widget->objectName().toStdString();
        }
        for (int slot = 1; slot <= 6; ++slot) {
            QWidget* poster = harness.Find<QWidget>(QStringLiteral("图片框%1").arg(slot));
            EXPECT_FALSE(poster->accessibleName().isEmpty()) << slot;
        }
    }
    tabs->setCurrentIndex(0);
    // From the search box the Tab key goes to the search button, then (the pause button being disabled
    // at rest) to the tabs, and round to the search box: the board page holds nothing for the keyboard.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    harness.Find<QWidget>(QStringLiteral("搜索名称"))->setFocus();
    QStringList order;
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(order, QStringList({"搜索_按钮", "qt_tabwidget_tabbar", "搜索名称"}))
        << order.join(',').toStdString();
}

TEST(MainWindow, ClosingTheWindowEndsTheLoopWithoutWaitingForWorkers) {
    WindowHarness harness(ResultsPerPage(2), "[软件设置]\r\n搜索页数=5\r\n间隔时间=300\r\n");
    QSignalSpy closed(&harness.Window(), &gui::MainWindow::closed);
    test::TypeWithInputMethod(harness.Find<QLineEdit>(QStringLiteral("搜索名称")), QStringLiteral("x"));
    QTest::mouseClick(harness.Find<QPushButton>(QStringLiteral("搜索_按钮")), Qt::LeftButton);
    harness.Window().close();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_GT(harness.Window().Engine().Workers().Live(), 0);  // the run goes on; the program ends with it
}

TEST(WindowKeys, EscStopsARunningSearchAsTheStopButtonDoes) {
    WindowHarness harness(ResultsPerPage(2), "[软件设置]\r\n搜索页数=10\r\n间隔时间=500\r\n");
    auto* box = harness.Find<QLineEdit>(QStringLiteral("搜索名称"));
    QTest::keyClick(box, Qt::Key_Escape);  // nothing runs: nothing happens
    EXPECT_EQ(Buttons(harness), kIdle);
    test::TypeWithInputMethod(box, QStringLiteral("流浪地球"));
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return Buttons(harness) == kRunning; }));
    // From wherever the focus is: here the magnet list, which the run has turned to.
    QWidget* list = harness.Find<QWidget>(QStringLiteral("超级列表框1"));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_EQ(Buttons(harness), kIdle);
    const int pagesAtStop = harness.Window().Engine().PagesHandedOut();
    ASSERT_TRUE(harness.WaitForWorkers());
    EXPECT_LT(pagesAtStop, 10);
    EXPECT_EQ(harness.Window().Engine().PagesHandedOut(), pagesAtStop);
}

TEST(WindowKeys, CtrlLAndF3PutTheFocusInTheSearchBoxWithItsTextSelected) {
    const QKeyCombination keys[] = {Qt::CTRL | Qt::Key_L, QKeyCombination(Qt::Key_F3)};
    for (const QKeyCombination key : keys) {
        WindowHarness harness;
        auto* box = harness.Find<QLineEdit>(QStringLiteral("搜索名称"));
        test::TypeWithInputMethod(box, QStringLiteral("流浪地球"));
        harness.Find<QTabWidget>(QStringLiteral("选择夹1"))->setCurrentIndex(3);
        QWidget* pages = harness.Find<QWidget>(QStringLiteral("搜索页数_编辑框"));
        pages->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), pages);
        QTest::keyClick(pages, key.key(), key.keyboardModifiers());
        EXPECT_EQ(QApplication::focusWidget(), box) << key.toCombined();
        EXPECT_EQ(box->selectedText(), QStringLiteral("流浪地球")) << key.toCombined();
    }
}

TEST(SponsorPictures, WithoutTheirQrPicturesThePaymentBoxesShowAClearPlaceholder) {
    WindowHarness harness;
    // The placeholder's text colour, somewhere in the middle of the picture: it is not a blank square.
    auto holdsText = [](const QImage& image) {
        for (int y = image.height() / 2; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixelColor(x, y) == QColor(0x6b, 0x72, 0x80)) {
                    return true;
                }
            }
        }
        return false;
    };
    for (const char* name : {"图片框16", "图片框15"}) {
        auto* box = harness.Find<gui::PictureBox>(QString::fromUtf8(name));
        ASSERT_TRUE(box->HasPicture()) << name;
        EXPECT_TRUE(holdsText(box->pixmap().toImage())) << name;
        EXPECT_EQ(box->accessibleDescription(), QStringLiteral("暂无收款码")) << name;
    }
    auto* promotional = harness.Find<gui::PictureBox>(QStringLiteral("图片框6"));
    EXPECT_TRUE(holdsText(promotional->pixmap().toImage()));
    EXPECT_EQ(promotional->accessibleDescription(), QStringLiteral("暂无收款码"));
}

TEST(AboutBox, F1AndTheButtonOnTheNotesPageOpenItWithVersionLibrariesAndTheSettingsFile) {
    WindowHarness harness;
    auto* aboutButton = harness.Find<QPushButton>(QStringLiteral("关于_按钮"));
    ASSERT_NE(aboutButton, nullptr);
    EXPECT_EQ(aboutButton->parentWidget(), harness.Find<QWidget>(QStringLiteral("编辑框1"))->parentWidget());
    // Clear of the notes below it.
    EXPECT_LE(aboutButton->geometry().bottom(), harness.Find<QWidget>(QStringLiteral("编辑框1"))->y());

    for (int way = 0; way < 2; ++way) {
        std::map<std::string, QString> shown;
        QString title;
        bool modal = false;
        test::OnNextModal([&](QWidget* about) {
            title = about->windowTitle();
            modal = about->isModal();
            for (const char* name :
                 {"关于_名称", "关于_版本", "关于_构建日期", "关于_所用的库", "关于_设置文件"}) {
                shown[name] = about->findChild<QLabel*>(QString::fromUtf8(name))->text();
            }
            QTest::mouseClick(about->findChild<QPushButton*>(QStringLiteral("打开设置文件夹_按钮")),
                              Qt::LeftButton);
        });
        if (way == 0) {
            QTest::keyClick(harness.Find<QWidget>(QStringLiteral("搜索名称")), Qt::Key_F1);
        } else {
            harness.Find<QTabWidget>(QStringLiteral("选择夹1"))->setCurrentIndex(5);
            QTest::mouseClick(aboutButton, Qt::LeftButton);
        }
        EXPECT_EQ(title, QStringLiteral("关于 Ferrowind")) << way;
        EXPECT_TRUE(modal) << way;
        EXPECT_EQ(shown["关于_名称"], QStringLiteral("Brannoc Ferrowind 2.0")) << way;
        EXPECT_EQ(shown["关于_版本"], QStringLiteral("2.0")) << way;
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"))
                        .match(shown["关于_构建日期"])
                        .hasMatch())
            << shown["关于_构建日期"].toStdString();
        for (const char* library : {"Qt 6.", "libcurl ", "PCRE2 ", "ICU ", "OpenSSL "}) {
            EXPECT_TRUE(shown["关于_所用的库"].contains(QString::fromLatin1(library)))
                << library << " in " << shown["关于_所用的库"].toStdString();
        }
        EXPECT_EQ(shown["关于_设置文件"].toStdString(), harness.SettingsPath().string());
    }
    // "打开所在文件夹" hands the settings file's folder to the desktop, once per opening.
    ASSERT_EQ(harness.Recorded().opened.size(), 2u);
    EXPECT_EQ(harness.Recorded().opened[0],
              QUrl::fromLocalFile(QString::fromStdString(harness.SettingsPath().parent_path().string())));
}

}  // namespace
}  // namespace fw
