// The floor for Tessaro's start-up: a plain Qt Widgets window of the same size that quits after
// its first painted frame, built with the same compiler and flags.
#include "platform/widgets/first_frame.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare"));
    window.resize(1280, 800);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Bare window"), &window), 0, Qt::AlignCenter);
    platform::quitAfterFirstFrame(&window);
    window.show();
    return app.exec();
}
