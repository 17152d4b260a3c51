#pragma once

#include "app/domain/services/load_error.h"

#include <QDateTime>

#include <functional>

class QWidget;

namespace tessaro {

// The states of a section that are not its month, each a widget that fills the section's body.

class LoadingNotice;

// A spinner, named "Loading" for a screen reader; the load's progress when it takes long.
LoadingNotice* buildLoadingNotice(QWidget* parent);
// A load called off: says so, with Retry.
QWidget* buildCancelledNotice(std::function<void()> retry, QWidget* parent);
// A key the server refuses: "Activate again". A connection failure (or any failure, unless the
// section shows its own card for the others): the connection notice with Retry. Else a card in
// the theme's error colours with the error's own words and Retry.
QWidget* buildErrorNotice(const LoadError& error, bool errorCardForOtherErrors, std::function<void()> retry,
                          QWidget* parent);
// "No data for this period" under an inbox, on a card or on the section itself.
QWidget* buildNoDataNotice(bool inCard, QWidget* parent);
// A month kept on this computer: the "Offline: figures from …" banner with Retry above its view,
// so nobody takes it for today's figures.
QWidget* withOfflineBanner(QWidget* content, const QDateTime& savedAt, std::function<void()> retry,
                           QWidget* parent);

} // namespace tessaro
