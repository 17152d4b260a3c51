#pragma once

#include "morvel_shared/src/about/about_content.h"

namespace tessaro {

// Tessaro's About section: the shared one, filled with this application's name and texts.
class AboutContent : public morvel::AboutContent {
    Q_OBJECT
public:
    explicit AboutContent(bool isSidebarVisible, Platform platform = Platform::system(),
                          QWidget* parent = nullptr);
};

// The page of the "/about" route: the About section alone, with nothing to show a sidebar.
class AboutScreen : public QWidget {
    Q_OBJECT
public:
    explicit AboutScreen(QWidget* parent = nullptr);
};

} // namespace tessaro
