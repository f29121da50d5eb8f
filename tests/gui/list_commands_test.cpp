#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include "gui/browser_control.h"
#include "gui/command_effects.h"
#include "gui/main_window.h"
#include "gui/result_list_model.h"
#include "search/result_rows.h"
#include "util/code_page.h"
#include "window_harness.h"

namespace fw {
namespace {

using test::WaitUntil;
using test::WindowHarness;

// Lists rows straight into the window's lists, as adapters do, and shows the list's tab.
class ListedRows {
  public:
    explicit ListedRows(WindowHarness& harness) : harness_(harness) {}

    // Texts in UTF-8; the lists hold GBK.
    QTreeView* Magnet(const std::vector<std::string>& links) {
        for (const std::string& link : links) {
            ResultList& list = harness_.Window().Engine().MagnetList();
            list.AppendRow(MagnetRowCells(list.RowCount() + 1,
                                          {"name", Utf8ToGbk(link), "DSS", "1 GB", "1", "2026-12-01"}));
        }
        return Show(1, "超级列表框1");
    }
    QTreeView* Play(const std::vector<std::string>& addresses) {
        for (const std::string& address : addresses) {
            ResultList& list = harness_.Window().Engine().PlayList();
            list.AppendRow(PlayRowCells(list.RowCount() + 1, {"title", "01", "7DDS", Utf8ToGbk(address)}));
        }
        return Show(2, "超级列表框2");
    }

  private:
    QTreeView* Show(int tab, const char* name) {
        harness_.Find<QTabWidget>(QStringLiteral("选择夹1"))->setCurrentIndex(tab);
        harness_.CatchUp();
        return harness_.Find<QTreeView>(QString::fromUtf8(name));
    }
    WindowHarness& harness_;
};

QPoint RowCenter(QTreeView* view, int row) {
    return view->visualRect(view->model()->index(row, 1)).center();
}

void DoubleClickRow(QTreeView* view, int row) {
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, RowCenter(view, row));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, RowCenter(view, row));
}

void RightClickAt(QTreeView* view, const QPoint& at) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &event);
}

TEST(MagnetList, ADoubleClickCopiesExactlyTheLinkAndHandsItToTheMagnetHandler) {
    WindowHarness harness;
    QTreeView* view =
        ListedRows(harness).Magnet({"magnet:?xt=urn:btih:AAAA", "magnet:?xt=urn:btih:BBBB&dn=名"});
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    DoubleClickRow(view, 1);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("magnet:?xt=urn:btih:BBBB&dn=名"));
    ASSERT_EQ(harness.Recorded().opened.size(), 1u);
    EXPECT_EQ(harness.Recorded().opened[0].scheme(), QStringLiteral("magnet"));
    EXPECT_EQ(harness.Find<gui::BrowserControl>(QStringLiteral("超文本浏览框1"))->Address(),
              QStringLiteral("magnet:?xt=urn:btih:BBBB&dn=名"));
}

TEST(MagnetList, ALinkThatIsNoMagnetLinkIsCopiedButOpenedNowhere) {
    const char* links[] = {"file:///etc/passwd", "javascript:alert(1)", "http://example.invalid/x.torrent",
                           "/usr/bin/xterm", ""};
    for (const char* link : links) {
        WindowHarness harness;
        QTreeView* view = ListedRows(harness).Magnet({link});
        DoubleClickRow(view, 0);
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), link);
        EXPECT_TRUE(harness.Recorded().opened.empty()) << link;
    }
}

TEST(MagnetList, TheMenuOpensOnlyOverASelectedRowAndCopiesItsLink) {
    WindowHarness harness;
    QTreeView* view = ListedRows(harness).Magnet({"magnet:?xt=1", "magnet:?xt=2"});
    auto* menu = harness.Find<QMenu>(QStringLiteral("磁力链接"));
    // Below the last row: nothing is selected, so no menu.
    RightClickAt(view, QPoint(50, view->viewport()->height() - 5));
    EXPECT_FALSE(menu->isVisible());

    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, RowCenter(view, 0));
    RightClickAt(view, RowCenter(view, 0));
    ASSERT_TRUE(WaitUntil([&] { return menu->isVisible(); }));
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("复制链接"));
    EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("复制所选链接"));
    menu->actions()[0]->trigger();
    menu->close();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("magnet:?xt=1"));
    EXPECT_EQ(harness.Recorded().opened.size(), 1u);
}

TEST(PlayList, ADoubleClickOpensOnlyWebAddressesInTheBrowser) {
    struct Case {
        const char* address;
        bool opened;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8005/vod/play/1-1.html", true},
        {"https://example.org/播放/1.html", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"magnet:?xt=urn:btih:AAAA", false},
        {"http://", false},
        {"", false},
    };
    for (const Case& c : cases) {
        WindowHarness harness;
        QTreeView* view = ListedRows(harness).Play({c.address});
        DoubleClickRow(view, 0);
        EXPECT_EQ(harness.Recorded().opened.size(), c.opened ? 1u : 0u) << c.address;
        if (c.opened && !harness.Recorded().opened.empty()) {
            EXPECT_EQ(harness.Recorded().opened[0].toString(), QString::fromUtf8(c.address));
        }
    }
}

TEST(PlayList, TheMenuOpensThePlayPageOfTheSelectedRow) {
    WindowHarness harness;
    QTreeView* view = ListedRows(harness).Play({"http://a.example/1.html", "http://a.example/2.html"});
    auto* menu = harness.Find<QMenu>(QStringLiteral("在线播放菜单"));
    RightClickAt(view, RowCenter(view, 1));  // nothing selected yet
    EXPECT_FALSE(menu->isVisible());
    // A right press on a row selects it, then the menu opens over it.
    QTest::mousePress(view->viewport(), Qt::RightButton, {}, RowCenter(view, 1));
    QTest::mouseRelease(view->viewport(), Qt::RightButton, {}, RowCenter(view, 1));
    RightClickAt(view, RowCenter(view, 1));
    ASSERT_TRUE(WaitUntil([&] { return menu->isVisible(); }));
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("在线播放"));
    menu->actions()[0]->trigger();
    menu->close();
    ASSERT_EQ(harness.Recorded().opened.size(), 1u);
    EXPECT_EQ(harness.Recorded().opened[0].toString(), QStringLiteral("http://a.example/2.html"));
}

}  // namespace
}  // namespace fw
