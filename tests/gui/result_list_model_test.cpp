#include "gui/result_list_model.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <atomic>
#include <thread>
#include <vector>

#include "gui/gui_queue.h"
#include "window_harness.h"

namespace fw {
namespace {

using test::WaitUntil;

std::vector<Text> Row(int id, const std::string& name) {
    return {std::to_string(id), name, "magnet:?xt=" + name};
}

// ID, name, magnet link.
gui::ListLayout ThreeColumns() {
    return {{{"ID", 50, gui::ColumnKind::Count},
             {"名称", 100, gui::ColumnKind::Text},
             {"链接", 100, gui::ColumnKind::Text}},
            2};
}

struct ModelUnderTest {
    std::shared_ptr<ResultList> list = std::make_shared<ResultList>(3, std::vector<int>{2});
    std::shared_ptr<gui::GuiQueue> queue = gui::GuiQueue::Create();
    gui::ResultListModel model{list, ThreeColumns(), queue};
    // Fails the test on any signal that does not match the model's rows.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST(ResultListModel, TakesRowsThatArriveTogetherInOneBatch) {
    ModelUnderTest m;
    QSignalSpy inserted(&m.model, &QAbstractItemModel::rowsInserted);
    for (int i = 1; i <= 50; ++i) {
        m.list->AppendRow(Row(i, "n" + std::to_string(i)));
    }
    ASSERT_TRUE(WaitUntil([&] { return m.model.rowCount() == 50; }));
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(m.model.InsertBatches(), 1);
    EXPECT_EQ(m.model.index(49, 1).data().toString(), QStringLiteral("n50"));
    EXPECT_EQ(m.model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("名称"));
}

TEST(ResultListModel, ShowsTheNewRunWhenTheListIsEmptiedUnderArrivingRows) {
    ModelUnderTest m;
    // Workers of an old run keep appending while new runs empty the list; the model must show exactly
    // the list once everything has arrived, and stay consistent with its own signals throughout.
    std::atomic<bool> stop{false};
    std::vector<std::thread> workers;
    for (int t = 0; t < 3; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; !stop.load(); ++i) {
                m.list->AppendRow(Row(i, std::to_string(t) + "-" + std::to_string(i)));
                m.list->ScrollIntoView(m.list->RowCount() - 1);
                if (i % 64 == 0) {
                    std::this_thread::yield();
                }
            }
        });
    }
    std::thread clearer([&] {
        for (int round = 0; round < 40; ++round) {
            m.list->DeleteAllRows();
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
    });
    int scrolls = 0;
    int scrollsOutside = 0;  // a request for a row the model does not show
    QObject::connect(&m.model, &gui::ResultListModel::scrollRequested, &m.model, [&](int row) {
        ++scrolls;
        scrollsOutside += row >= m.model.rowCount() ? 1 : 0;
    });
    WaitUntil([&] { return false; }, std::chrono::milliseconds(300));  // the GUI thread takes rows meanwhile
    clearer.join();
    stop = true;
    for (auto& worker : workers) {
        worker.join();
    }
    m.queue->Drain();
    m.model.Reconcile();

    const auto rows = m.list->Rows();
    ASSERT_EQ(m.model.rowCount(), static_cast<int>(rows.size()));
    EXPECT_EQ(m.model.ShownGeneration(), m.list->Generation());
    for (int row = 0; row < m.model.rowCount(); ++row) {
        ASSERT_EQ(m.model.index(row, 1).data().toString().toStdString(),
                  rows[static_cast<std::size_t>(row)][1]);
    }
    EXPECT_GT(scrolls, 0);
    EXPECT_EQ(scrollsOutside, 0);
}

TEST(ResultListModel, HonoursTheScrollRequestOfTheRowThatAsked) {
    ModelUnderTest m;
    QSignalSpy scrolls(&m.model, &gui::ResultListModel::scrollRequested);
    for (int i = 1; i <= 5; ++i) {
        m.list->AppendRow(Row(i, "n"));
    }
    m.list->ScrollIntoView(2);
    m.list->AppendRow(Row(6, "not asking"));  // a row listed without a request is not scrolled to
    ASSERT_TRUE(WaitUntil([&] { return scrolls.count() > 0; }));
    EXPECT_EQ(scrolls.count(), 1);
    EXPECT_EQ(scrolls.first().at(0).toInt(), 2);

    // A request of a run that has been emptied since is dropped.
    m.list->DeleteAllRows();
    m.list->AppendRow(Row(1, "new"));
    m.model.Reconcile();
    const std::uint64_t shown = m.model.ShownGeneration();
    EXPECT_EQ(shown, m.list->Generation());
    scrolls.clear();
    m.list->ScrollIntoView(0);
    m.model.Reconcile();
    ASSERT_EQ(scrolls.count(), 1);
    EXPECT_EQ(scrolls.first().at(0).toInt(), 0);
}

TEST(ResultListModel, FollowsACellChangedAfterTheRowWasListed) {
    ModelUnderTest m;
    m.list->AppendRow(Row(1, "before"));
    m.model.Reconcile();
    QSignalSpy changed(&m.model, &QAbstractItemModel::dataChanged);
    m.list->SetCell(0, 1, "after");
    ASSERT_TRUE(WaitUntil([&] { return changed.count() == 1; }));
    EXPECT_EQ(m.model.index(0, 1).data().toString(), QStringLiteral("after"));
}

TEST(ResultListModel, ANoticeAfterTheModelIsGoneDoesNothing) {
    auto list = std::make_shared<ResultList>(3);
    auto queue = gui::GuiQueue::Create();
    {
        gui::ResultListModel model(list, ThreeColumns(), queue);
        list->AppendRow(Row(1, "x"));
    }
    list->AppendRow(Row(2, "y"));  // no listener any more
    queue->Drain();                // the first row's notice finds no model
    EXPECT_EQ(list->RowCount(), 2);
}

}  // namespace
}  // namespace fw
