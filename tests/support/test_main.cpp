/*
 * Entry point of the test program: creates the QApplication that widget and event-loop code needs,
 * then hands GoogleTest's verdict back as the exit code.
 */
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Test discovery and CI run without a display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("TessaroTests"));
    QApplication::setApplicationName(QStringLiteral("TessaroTests"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
