/*
 * Shows a spinner at first, then a progress bar with a line of text once the delay has passed and
 * a report has come. The two may come in either order: setProgress() stores the latest report, the
 * timer sets m_due, and both end in showProgress(), which does nothing until it has both. Cancel
 * and Escape only emit cancelRequested(); ending the load is left to the receiver.
 */
#include "app/interface/features/analyses/loading_notice.h"

#include "app/interface/widgets/spinner.h"
#include "app/presentation/l10n/app_localizations.h"
#include "morvel_shared/src/l10n/app_shared_localizations.h"
#include "platform/widgets/plain_text.h"

#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace tessaro {

// Kilobytes are rounded up, so 1 byte reads as 1 and 12'001 bytes as 13, and only an empty or
// negative count gives 0. From 1'000'000 bytes on, 3'240'000 reads as 3.2.
QString byteSizeText(qint64 bytes) {
    const auto& l = AppLocalizations::of();
    // Figures in the C locale whatever the system's: QString::number never localises.
    if (bytes < 1'000'000)
        return l.kilobytes(QString::number((std::max<qint64>(bytes, 0) + 999) / 1000));
    return l.megabytes(QString::number(double(bytes) / 1e6, 'f', 1));
}

// Decoding goes before the byte counts; a total of zero or less counts as a size not known.
QString loadProgressText(const LoadProgress& progress) {
    const auto& l = AppLocalizations::of();
    if (progress.decoding)
        return l.loadDecoding();
    if (progress.total <= 0)
        return l.loadReceivedSoFar(byteSizeText(progress.received));
    return l.loadReceived(byteSizeText(progress.received), byteSizeText(progress.total));
}

LoadingNotice::LoadingNotice(QWidget* parent)
    : QWidget(parent), m_spinner(new Spinner(40, this)), m_bar(new QProgressBar(this)),
      m_text(new platform::PlainLabel(this)) {
    setObjectName(QStringLiteral("sectionLoading"));
    const auto& l = AppLocalizations::of();
    m_spinner->setAccessibleName(l.loading());
    m_bar->setObjectName(QStringLiteral("loadProgress"));
    m_bar->setAccessibleName(l.loading());
    m_bar->setRange(0, 1000);
    m_bar->setTextVisible(false); // the line under it says it, also to a screen reader
    m_bar->setFixedWidth(320);
    m_bar->hide();
    m_text->setObjectName(QStringLiteral("loadProgressText"));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(m_spinner, 0, Qt::AlignCenter);
    layout->addSpacing(16);
    layout->addWidget(m_bar, 0, Qt::AlignCenter);
    layout->addWidget(m_text, 0, Qt::AlignCenter);
    layout->addStretch();
    // A quick load never shows the bar: it would only flicker.
    QTimer::singleShot(kProgressAfterMs, this, [this] {
        m_due = true;
        showProgress();
    });
}

// A second call must add nothing: two Escape shortcuts in one window would be ambiguous, and
// neither would emit activated(). Escape works from this call on, while the button waits for the
// bar.
void LoadingNotice::allowCancel() {
    if (m_cancel)
        return;
    m_cancel = new QPushButton(morvel::AppSharedLocalizations::of().cancel(), this);
    m_cancel->setObjectName(QStringLiteral("cancelLoadButton"));
    m_cancel->hide();
    // Before the closing stretch, so that the column stays centred.
    static_cast<QVBoxLayout*>(layout())->insertWidget(layout()->count() - 1, m_cancel, 0, Qt::AlignCenter);
    connect(m_cancel, &QPushButton::clicked, this, &LoadingNotice::cancelRequested);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &LoadingNotice::cancelRequested);
}

void LoadingNotice::setProgress(const LoadProgress& progress) {
    m_progress = progress;
    showProgress();
}

// isHidden() asks whether the bar itself was hidden, so the answer holds even while a parent is
// not on screen yet.
QProgressBar* LoadingNotice::progressBar() const {
    return m_bar->isHidden() ? nullptr : m_bar;
}

void LoadingNotice::showProgress() {
    if (!m_due || !m_progress)
        return;
    const LoadProgress& p = *m_progress;
    if (p.decoding || p.total > 0) {
        // Set again because an earlier report without a total may have left the range at 0 to 0.
        // Receiving 3'200'000 of 8'600'000 gives 372 of 1000, and more bytes than announced stop
        // at 1000.
        m_bar->setRange(0, 1000);
        m_bar->setValue(p.decoding ? 1000 : int(std::min<qint64>(1000, p.received * 1000 / p.total)));
    } else {
        m_bar->setRange(0, 0); // how much is still to come is not known
    }
    const QString text = loadProgressText(p);
    m_text->setText(text);
    m_bar->setAccessibleDescription(text);
    m_spinner->hide();
    m_bar->show();
    m_text->show();
    if (m_cancel)
        m_cancel->show();
}

} // namespace tessaro
