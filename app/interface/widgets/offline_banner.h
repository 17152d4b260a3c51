#pragma once

#include <QDateTime>
#include <QFrame>

#include <functional>

class QLabel;
class QPushButton;

namespace tessaro {

// The strip above figures that come from the copy kept on this computer because the server could
// not be reached: when they were loaded, and Retry.
class OfflineBanner : public QFrame {
    Q_OBJECT
public:
    OfflineBanner(QDateTime loadedAt, std::function<void()> onRetry, QWidget* parent = nullptr);

    QString text() const;

private:
    void retranslate();

    QDateTime m_loadedAt;
    QLabel* m_text;
    QPushButton* m_retry;
};

} // namespace tessaro
