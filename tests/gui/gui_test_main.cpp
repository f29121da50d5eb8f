// The GUI tests need one QApplication for the whole program; they run on Qt's offscreen platform unless
// the caller chose another (QT_QPA_PLATFORM=xcb shows the windows).

#include <gtest/gtest.h>

#include <QApplication>

#include "gui/program_look.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    fw::gui::ApplyProgramLook(app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
