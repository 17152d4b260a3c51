#pragma once

#include "app/domain/services/load_progress.h"

#include <QWidget>

#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace tessaro {

class Spinner;

// What a section shows while its month loads: a spinner named "Loading"; once the load has taken
// longer than kProgressAfterMs, a bar of the bytes received of the size announced, then
// "Decoding…", with its text given to screen readers too. When the section allows it, Escape or
// Cancel calls the load off.
class LoadingNotice : public QWidget {
    Q_OBJECT
public:
    static constexpr int kProgressAfterMs = 500;

    explicit LoadingNotice(QWidget* parent = nullptr);
    void allowCancel();
    void setProgress(const LoadProgress& progress);
    // The bar, once shown; else none.
    QProgressBar* progressBar() const;
    // What was last heard of the load, shown or not yet.
    const std::optional<LoadProgress>& progress() const { return m_progress; }

signals:
    void cancelRequested();

private:
    void showProgress();

    Spinner* m_spinner;
    QProgressBar* m_bar;
    QLabel* m_text;
    QPushButton* m_cancel = nullptr;
    std::optional<LoadProgress> m_progress;
    bool m_due = false;
};

// "3.2 MB" (a figure to one decimal from a megabyte on, "12 KB" below), in the interface's units.
QString byteSizeText(qint64 bytes);
// What the bar says of a load: "Received 3.2 MB of 8.6 MB", "Decoding…".
QString loadProgressText(const LoadProgress& progress);

} // namespace tessaro
