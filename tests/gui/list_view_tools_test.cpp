// What the views add beside the lists: sorting by a column, the filter bar, copying the links of many
// rows, the mark on rows that name a torrent already listed, Enter in the search box and its memory.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "app/search_history.h"
#include "gui/keyword_completer.h"
#include "gui/list_filter_bar.h"
#include "gui/main_window.h"
#include "gui/result_list_model.h"
#include "gui/result_list_view.h"
#include "search/result_rows.h"
#include "util/code_page.h"
#include "window_harness.h"

namespace fw {
namespace {

using test::WaitUntil;
using test::WindowHarness;

struct Listed {
    const char* name;
    const char* link;
    const char* site;
    const char* size;
    const char* popularity;
    const char* date;
};

gui::ResultListView* ListMagnetRows(WindowHarness& harness, const std::vector<Listed>& rows) {
    ResultList& list = harness.Window().Engine().MagnetList();
    for (const Listed& row : rows) {
        list.AppendRow(
            MagnetRowCells(list.RowCount() + 1, {Utf8ToGbk(row.name), row.link, row.site, Utf8ToGbk(row.size),
                                                 row.popularity, Utf8ToGbk(row.date)}));
    }
    harness.Find<QTabWidget>(QStringLiteral("选择夹1"))->setCurrentIndex(1);
    harness.CatchUp();
    return harness.Find<gui::ResultListView>(QStringLiteral("超级列表框1"));
}

// Column `column` of the view's rows, top to bottom.
QStringList Shown(QAbstractItemView* view, int column) {
    QStringList texts;
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        texts << view->model()->index(row, column).data().toString();
    }
    return texts;
}

void ClickHeader(gui::ResultListView* view, int column) {
    QHeaderView* header = view->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 10, header->height() / 2));
}

const std::vector<Listed> kFour = {
    {"流浪地球 1080p", "magnet:?xt=urn:btih:1111111111111111111111111111111111111111", "DSS", "2 GB", "15",
     "2026-11-02"},
    {"流浪地球 720p", "magnet:?xt=urn:btih:2222222222222222222222222222222222222222", "Btbook", "700 MB",
     "200", "2026-11-10"},
    {"流浪地球 未知", "magnet:?xt=urn:btih:3333333333333333333333333333333333333333", "DSS", "未知", "3",
     "昨天"},
    {"流浪地球2 1080P 国语", "magnet:?xt=urn:btih:4444444444444444444444444444444444444444", "Btrabbit",
     "1.5 GB", "9", "2026-01-05"},
};

TEST(ListViewSort, AHeaderSortsByValueThenReversedThenBackToListOrder) {
    WindowHarness harness;
    gui::ResultListView* view = ListMagnetRows(harness, kFour);
    ClickHeader(view, 4);
    EXPECT_EQ(Shown(view, 4), QStringList({"700 MB", "1.5 GB", "2 GB", "未知"}));
    ClickHeader(view, 4);
    EXPECT_EQ(Shown(view, 4), QStringList({"2 GB", "1.5 GB", "700 MB", "未知"}));  // unknown stays last
    ClickHeader(view, 4);
    EXPECT_EQ(Shown(view, 0), QStringList({"1", "2", "3", "4"}));

    ClickHeader(view, 5);  // popularity as numbers: 3 < 9 < 15 < 200
    EXPECT_EQ(Shown(view, 5), QStringList({"3", "9", "15", "200"}));
    ClickHeader(view, 6);  // dates as dates, the one that reads as none last
    EXPECT_EQ(Shown(view, 6), QStringList({"2026-01-05", "2026-11-02", "2026-11-10", "昨天"}));
    ClickHeader(view, 6);
    ClickHeader(view, 0);  // IDs as numbers
    EXPECT_EQ(Shown(view, 0), QStringList({"1", "2", "3", "4"}));
    ClickHeader(view, 0);
    EXPECT_EQ(Shown(view, 0), QStringList({"4", "3", "2", "1"}));

    // The list itself keeps its order and IDs, and a command acts on the row the user picked.
    EXPECT_EQ(GbkToUtf8(harness.Window().Engine().MagnetList().CellText(0, 4)), "2 GB");
    const QPoint top = view->visualRect(view->model()->index(0, 1)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, top);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, top);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromLatin1(kFour[3].link));
}

TEST(ListViewFilter, ShowsRowsWithEveryWordAsTheyArriveAndClearingShowsAll) {
    WindowHarness harness;
    gui::ResultListView* view = ListMagnetRows(harness, kFour);
    auto* bar = harness.Find<gui::ListFilterBar>(QStringLiteral("筛选栏1"));
    EXPECT_EQ(bar->CountText(), QStringLiteral("4 / 4"));
    test::TypeWithInputMethod(bar->findChild<QLineEdit*>(QStringLiteral("筛选词_编辑框")),
                              QStringLiteral("1080p 国语"));
    EXPECT_EQ(Shown(view, 0), QStringList({"4"}));  // letter case ignored: "1080P"
    EXPECT_EQ(bar->CountText(), QStringLiteral("1 / 4"));

    // Rows that arrive during a run are filtered as they come.
    ListMagnetRows(harness, {{"国语 1080p 新", "magnet:?xt=5", "ZZS", "1 GB", "1", ""},
                             {"粤语 1080p", "magnet:?xt=6", "ZZS", "1 GB", "1", ""}});
    EXPECT_EQ(Shown(view, 0), QStringList({"4", "5"}));
    EXPECT_EQ(bar->CountText(), QStringLiteral("2 / 6"));
    EXPECT_EQ(harness.Window().Engine().MagnetList().RowCount(), 6);

    QTest::mouseClick(bar->findChild<QPushButton*>(QStringLiteral("清除筛选_按钮")), Qt::LeftButton);
    EXPECT_EQ(view->model()->rowCount(), 6);
    EXPECT_EQ(bar->CountText(), QStringLiteral("6 / 6"));
}

TEST(ListViewFilter, ASizeRangeAndTheSitesToShow) {
    WindowHarness harness;
    gui::ResultListView* view = ListMagnetRows(harness, kFour);
    auto* bar = harness.Find<gui::ListFilterBar>(QStringLiteral("筛选栏1"));
    QTest::keyClicks(bar->findChild<QLineEdit*>(QStringLiteral("最小大小_编辑框")), QStringLiteral("1"));
    EXPECT_EQ(Shown(view, 4), QStringList({"2 GB", "1.5 GB"}));  // an unknown size is outside any range
    QTest::keyClicks(bar->findChild<QLineEdit*>(QStringLiteral("最大大小_编辑框")), QStringLiteral("1.8"));
    EXPECT_EQ(Shown(view, 4), QStringList({"1.5 GB"}));
    QTest::mouseClick(bar->findChild<QPushButton*>(QStringLiteral("清除筛选_按钮")), Qt::LeftButton);
    EXPECT_EQ(view->model()->rowCount(), 4);

    QTest::mouseClick(bar->findChild<QCheckBox*>(QStringLiteral("筛选_DSS")), Qt::LeftButton);
    EXPECT_EQ(Shown(view, 3), QStringList({"Btbook", "Btrabbit"}));
}

TEST(ListViewSelection, CopiesTheLinksOfAllSelectedRowsInViewOrderAndHandsNoneOn) {
    WindowHarness harness;
    gui::ResultListView* view = ListMagnetRows(harness, kFour);
    ClickHeader(view, 4);  // sizes ascending: 700 MB (row 2), 1.5 GB (row 4), 2 GB (row 1), unknown
    auto rowCenter = [&](int row) { return view->visualRect(view->model()->index(row, 1)).center(); };
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rowCenter(0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, rowCenter(2));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, rowCenter(1));
    auto* menu = harness.Find<QMenu>(QStringLiteral("磁力链接"));
    QContextMenuEvent event(QContextMenuEvent::Mouse, rowCenter(1),
                            view->viewport()->mapToGlobal(rowCenter(1)));
    QApplication::sendEvent(view->viewport(), &event);
    ASSERT_TRUE(WaitUntil([&] { return menu->isVisible(); }));
    menu->findChild<QAction*>(QStringLiteral("复制所选链接"))->trigger();
    menu->close();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QString::fromLatin1(kFour[1].link) + "\n" + kFour[3].link + "\n" + kFour[0].link);
    EXPECT_TRUE(harness.Recorded().opened.empty());

    // "复制链接" keeps acting on the current row alone.
    menu->findChild<QAction*>(QStringLiteral("复制链接"))->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromLatin1(kFour[3].link));
    EXPECT_EQ(harness.Recorded().opened.size(), 1u);
}

TEST(ListViewMarks, RowsNamingATorrentAlreadyListedAreMutedWithTheEarlierId) {
    WindowHarness harness;
    gui::ResultListView* view = ListMagnetRows(
        harness, {{"a", "magnet:?xt=urn:btih:C0FD3D108FFB31435B540BF5EB4A6A16A0A3B8C1", "DSS", "", "", ""},
                  {"b", "magnet:?xt=urn:btih:9999999999999999999999999999999999999999", "DSS", "", "", ""},
                  {"c", "magnet:?xt=urn:btih:yd6t2eep7myugw2ubp26wstkc2qkhogb&dn=c", "ZZS", "", "", ""}});
    const QAbstractItemModel* model = view->model();
    EXPECT_EQ(model->index(2, 1).data(Qt::ToolTipRole).toString(), QStringLiteral("与 ID 1 为同一资源"));
    EXPECT_TRUE(model->index(2, 1).data(Qt::ForegroundRole).isValid());
    for (int row : {0, 1}) {
        EXPECT_FALSE(model->index(row, 1).data(Qt::ForegroundRole).isValid()) << row;
        EXPECT_EQ(model->index(row, 1).data(Qt::ToolTipRole).toString(),
                  model->index(row, 1).data().toString());
    }
    // The duplicate filter keeps its exact rule: the row is listed.
    EXPECT_EQ(harness.Window().Engine().MagnetList().RowCount(), 3);
}

TEST(SearchBox, EnterSearchesLikeTheButtonButNotWhileARunShowsStop) {
    WindowHarness harness({}, "[软件设置]\r\n搜索页数=3\r\n间隔时间=400\r\n");
    auto* box = harness.Find<QLineEdit>(QStringLiteral("搜索名称"));
    test::TypeWithInputMethod(box, QStringLiteral("流浪地球"));
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] {
        harness.CatchUp();
        return harness.Find<QPushButton>(QStringLiteral("停止_按钮"))->isVisible();
    }));
    const auto run = harness.Window().Engine().CurrentRun();
    QTest::keyClick(box, Qt::Key_Return);  // the stop button shows: nothing happens
    EXPECT_EQ(harness.Window().Engine().CurrentRun(), run);
    ASSERT_TRUE(harness.WaitForWorkers());
    EXPECT_EQ(harness.Window().Engine().CurrentRun(), run);
}

TEST(SearchBox, OffersTheKeywordsSearchedAndForgetsThemOnRequest) {
    WindowHarness harness({}, "[软件设置]\r\n搜索页数=1\r\n间隔时间=100\r\n");
    ASSERT_TRUE(harness.SearchToEnd(QStringLiteral("流浪地球")));
    ASSERT_TRUE(harness.SearchToEnd(QStringLiteral("满江红")));
    auto* box = harness.Find<QLineEdit>(QStringLiteral("搜索名称"));
    auto* keywords = box->findChild<gui::KeywordCompleter*>();
    ASSERT_NE(keywords, nullptr);
    EXPECT_EQ(keywords->Offered(), QStringList({"满江红", "流浪地球", gui::KeywordCompleter::ClearItem()}));
    EXPECT_EQ(ReadSearchHistory(harness.SettingsPath()).size(), 2u);

    box->clear();
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Down);  // the whole list
    ASSERT_TRUE(WaitUntil([&] { return keywords->Completer()->popup()->isVisible(); }));
    emit keywords->Completer()->activated(gui::KeywordCompleter::ClearItem());
    WaitUntil([&] { return box->text().isEmpty(); });
    EXPECT_TRUE(keywords->Offered().isEmpty());
    EXPECT_TRUE(ReadSearchHistory(harness.SettingsPath()).empty());
}

TEST(SearchBox, AKeywordPickedFromTheMemoryStaysInTheBoxAfterItsSearch) {
    WindowHarness harness({},
                          "[软件设置]\r\n搜索页数=1\r\n间隔时间=100\r\n"
                          "[搜索记录]\r\n1=流浪地球\r\n2=流浪地球2\r\n3=满江红\r\n");
    auto* box = harness.Find<QLineEdit>(QStringLiteral("搜索名称"));
    auto* keywords = box->findChild<gui::KeywordCompleter*>();
    QAbstractItemView* popup = keywords->Completer()->popup();
    test::TypeWithInputMethod(box, QStringLiteral("地球"));
    ASSERT_TRUE(WaitUntil([&] { return popup->isVisible(); }));
    // Keys go to the open list, as they do from the keyboard.
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Down);
    EXPECT_EQ(box->text(), QStringLiteral("流浪地球2"));
    QTest::keyClick(popup, Qt::Key_Return);
    ASSERT_TRUE(harness.WaitForWorkers());
    EXPECT_EQ(GbkToUtf8(harness.Window().Engine().CurrentRun()->keyword), "流浪地球2");
    EXPECT_EQ(box->text(), QStringLiteral("流浪地球2"));
    EXPECT_EQ(keywords->Offered().first(), QStringLiteral("流浪地球2"));
}

void RightClickHeader(QHeaderView* header) {
    const QPoint at(10, header->height() / 2);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, header->viewport()->mapToGlobal(at));
    QApplication::sendEvent(header->viewport(), &event);
}

TEST(ListViewState, WidthsOrderHiddenColumnsAndSortSurviveARestart) {
    std::string kept;
    {
        WindowHarness harness;
        gui::ResultListView* view = ListMagnetRows(harness, kFour);
        QHeaderView* header = view->header();
        header->resizeSection(1, 420);
        header->moveSection(header->visualIndex(4), 1);  // 文件大小 right after ID
        ClickHeader(view, 4);
        ClickHeader(view, 4);  // largest first
        RightClickHeader(header);
        QMenu* columns = view->ColumnMenu();
        ASSERT_TRUE(WaitUntil([&] { return columns->isVisible(); }));
        QStringList offered;
        for (const QAction* action : columns->actions()) {
            offered << action->text();
        }
        EXPECT_EQ(offered, QStringList({"ID", "文件大小", "资源名称", "磁力链接", "来源站点", "资源热度",
                                        "创建时间"}));
        columns->actions().at(5)->trigger();  // hides 资源热度
        columns->close();
        EXPECT_TRUE(header->isSectionHidden(5));
        // Written a moment after the change, without waiting for the window to close.
        ASSERT_TRUE(WaitUntil([&] { return !harness.SettingsSection("界面").empty(); }));
        kept = harness.SettingsSection("界面");
        EXPECT_NE(kept.find("超级列表框1="), std::string::npos) << kept;
    }

    WindowHarness restarted({}, kept);
    gui::ResultListView* view = ListMagnetRows(restarted, kFour);
    QHeaderView* header = view->header();
    EXPECT_EQ(header->sectionSize(1), 420);
    EXPECT_EQ(header->visualIndex(4), 1);
    EXPECT_TRUE(header->isSectionHidden(5));
    EXPECT_EQ(Shown(view, 4), QStringList({"2 GB", "1.5 GB", "700 MB", "未知"}));
    // The sort goes on from where it was: the next click restores the list's order.
    ClickHeader(view, 4);
    EXPECT_EQ(Shown(view, 0), QStringList({"1", "2", "3", "4"}));
    // The other list kept its design.
    auto* play = restarted.Find<gui::ResultListView>(QStringLiteral("超级列表框2"));
    EXPECT_EQ(play->header()->sectionSize(1), 200);
}

TEST(ListViewState, AStateThatIsNoneLeavesTheDesignAndNothingIsWrittenUnasked) {
    WindowHarness harness({}, "[界面]\r\n超级列表框1=not a state\r\n超级列表框2=\r\n");
    const std::string before = harness.SettingsFileText();
    gui::ResultListView* view = ListMagnetRows(harness, kFour);
    EXPECT_EQ(view->header()->sectionSize(1), 310);
    EXPECT_EQ(view->header()->hiddenSectionCount(), 0);
    harness.Window().resize(1400, 525);  // the stretched last column follows; no change of the user's
    QTest::qWait(700);
    EXPECT_EQ(harness.SettingsFileText(), before);
}

TEST(ListViewState, TheLastColumnReachesTheEdgeAndTheLastShownColumnCannotBeHidden) {
    WindowHarness harness;
    auto* view = harness.Find<gui::ResultListView>(QStringLiteral("超级列表框2"));
    harness.Find<QTabWidget>(QStringLiteral("选择夹1"))->setCurrentIndex(2);
    QHeaderView* header = view->header();
    EXPECT_EQ(header->sectionViewportPosition(4) + header->sectionSize(4), view->viewport()->width());
    for (int column = 0; column < 4; ++column) {
        header->hideSection(column);
    }
    RightClickHeader(header);
    QMenu* columns = view->ColumnMenu();
    ASSERT_TRUE(WaitUntil([&] { return columns->isVisible(); }));
    EXPECT_FALSE(columns->actions().at(4)->isEnabled());  // 网页地址, the one left
    EXPECT_TRUE(columns->actions().at(0)->isEnabled());   // a hidden one can come back
    columns->close();
}

TEST(ListViewFilter, AnImpossibleSizeRangeShowsRedInsteadOfNoRows) {
    WindowHarness harness;
    gui::ResultListView* view = ListMagnetRows(harness, kFour);
    auto* bar = harness.Find<gui::ListFilterBar>(QStringLiteral("筛选栏1"));
    auto* least = bar->findChild<QLineEdit*>(QStringLiteral("最小大小_编辑框"));
    auto* most = bar->findChild<QLineEdit*>(QStringLiteral("最大大小_编辑框"));
    QTest::keyClicks(least, QStringLiteral("5"));
    QTest::keyClicks(most, QStringLiteral("1"));
    EXPECT_TRUE(bar->SizeRangeImpossible());
    EXPECT_TRUE(least->styleSheet().contains(QStringLiteral("#c0392b")));
    EXPECT_FALSE(most->toolTip().isEmpty());
    EXPECT_EQ(view->model()->rowCount(), 4);      // the range is not applied
    QTest::keyClicks(most, QStringLiteral("0"));  // 10 GB
    EXPECT_FALSE(bar->SizeRangeImpossible());
    EXPECT_TRUE(least->styleSheet().isEmpty());
    EXPECT_EQ(view->model()->rowCount(), 0);  // a real range, and no row is that large
}

TEST(ListViewFilter, ANewSearchKeepsTheFilterAndTheCountSaysItHidesRows) {
    WindowHarness harness(test::FixtureOptions{}, "[软件设置]\r\n搜索页数=2\r\n间隔时间=100\r\n");
    auto* bar = harness.Find<gui::ListFilterBar>(QStringLiteral("筛选栏1"));
    EXPECT_FALSE(bar->CountWarns());
    test::TypeWithInputMethod(bar->findChild<QLineEdit*>(QStringLiteral("筛选词_编辑框")),
                              QStringLiteral("第2页"));
    ASSERT_TRUE(harness.SearchToEnd(QStringLiteral("流浪地球")));
    auto* view = harness.Find<gui::ResultListView>(QStringLiteral("超级列表框1"));
    ASSERT_GT(view->model()->rowCount(), 0);
    EXPECT_LT(view->model()->rowCount(), harness.Window().Engine().MagnetList().RowCount());
    EXPECT_EQ(bar->findChild<QLineEdit*>(QStringLiteral("筛选词_编辑框"))->text(), QStringLiteral("第2页"));
    EXPECT_TRUE(bar->CountWarns());
    auto* count = bar->findChild<QLabel*>(QStringLiteral("筛选计数"));
    EXPECT_FALSE(count->styleSheet().isEmpty());
    QTest::mouseClick(bar->findChild<QPushButton*>(QStringLiteral("清除筛选_按钮")), Qt::LeftButton);
    EXPECT_FALSE(bar->CountWarns());
    EXPECT_TRUE(count->styleSheet().isEmpty());
}

}  // namespace
}  // namespace fw
