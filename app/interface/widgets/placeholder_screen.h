#pragma once

#include <QWidget>

#include <functional>

class QLabel;

namespace tessaro {

class AppLocalizations;

// A route's screen until its own is built: a title bar with the route's title.
class PlaceholderScreen : public QWidget {
    Q_OBJECT
public:
    using Title = std::function<QString(const AppLocalizations&)>;
    explicit PlaceholderScreen(Title title, QWidget* parent = nullptr);

private:
    void retranslate();
    Title m_title;
    QLabel* m_titleLabel;
};

} // namespace tessaro
