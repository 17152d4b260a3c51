#pragma once

#include <QWidget>

namespace tessaro {

// The analytics symbol in the theme's primary colour, drawn as a path: the first screen shows it
// without waiting for the icon font to load.
class AnalyticsSymbol : public QWidget {
    Q_OBJECT
public:
    explicit AnalyticsSymbol(int size, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_size;
};

} // namespace tessaro
