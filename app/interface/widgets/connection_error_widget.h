#pragma once

#include "app/domain/services/load_error.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace tessaro {

// A Retry button with its symbol that calls onRetry when pressed; its text is set by its owner,
// which follows the language.
QPushButton* newRetryButton(const QString& objectName, std::function<void()> onRetry, QWidget* parent);

// The full-panel notices' shape, centred from top to bottom: a large icon, the title in the small
// headline style, the message wrapped in a column, then the action. fitNoticeMessage() after the
// message's text is set.
void layOutNotice(QWidget* notice, QLabel* icon, QLabel* title, QLabel* message, QPushButton* action);
void fitNoticeMessage(QLabel* message);

// Which of the two connection failures a notice tells of.
enum class ConnectionErrorType { noNetwork, serverUnavailable };

// The full-panel notice of a section whose month could not be loaded: whether the computer has
// no network or the server cannot be reached, in plain words, with Retry. Never shows the
// error's own text.
class ConnectionErrorWidget : public QWidget {
    Q_OBJECT
public:
    ConnectionErrorWidget(std::function<void()> onRetry, ConnectionErrorType errorType,
                          QWidget* parent = nullptr);
    static ConnectionErrorWidget* fromError(const LoadError& error, std::function<void()> onRetry,
                                            QWidget* parent = nullptr);

    // The error's own answers (LoadError::isConnectionError, isNoNetwork); no error is none.
    static bool isConnectionError(const LoadError* error);
    static ConnectionErrorType _detectErrorType(const LoadError& error);

    ConnectionErrorType errorType() const { return m_errorType; }

private:
    void retranslate();

    ConnectionErrorType m_errorType;
    QLabel* m_title;
    QLabel* m_message;
    QPushButton* m_retry;
};

} // namespace tessaro
