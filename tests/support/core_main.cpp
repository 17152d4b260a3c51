#include <QCoreApplication>

#include <gtest/gtest.h>

// The tests of what runs without a screen: no Gui, no Widgets.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("TessaroTests"));
    QCoreApplication::setApplicationName(QStringLiteral("TessaroCoreTests"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
