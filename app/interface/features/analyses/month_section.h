#pragma once

#include "platform/widgets/printed_document.h"

#include <QDateTime>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace platform {
class MadeAhead;
}

namespace tessaro {

class LoadingNotice;
class SectionToolbar;
struct LoadError;
struct SectionKind;

// What every analysis section is: its toolbar above its body, for the month chosen in the sidebar
// (without a year and month, the current month, read at each load). The body shows one thing at a
// time: loading, called off, failed, no data, or the section's panes, under the offline banner
// when the figures are a copy kept on this computer. The panes are made ahead while the data
// loads and kept, hidden, while another state is shown. A switch of theme or language builds
// again what was built in the old colours or words.
class MonthSection : public QWidget {
    Q_OBJECT
public:
    MonthSection(const SectionKind& kind, std::optional<int> year, std::optional<int> month,
                 bool isSidebarVisible, QWidget* parent = nullptr);
    ~MonthSection() override;

    const SectionKind& kind() const { return m_kind; }
    void setSidebarVisible(bool visible);
    // Reloads only when the year or the month changed.
    void setMonth(int year, int month);
    virtual void _loadData() = 0;
    virtual void _exportCsv() = 0;
    // The print preview, from which the section prints or is saved as PDF.
    void _print();
    virtual platform::PrintedDocument printedDocument() const = 0;
    int _selectedYear() const;
    int _selectedMonth() const;
    // "Analysis by Machine Type · March 2025", at the top of every printed page.
    QString printTitle() const;

signals:
    // The menu button, offered while the sidebar is hidden.
    void sidebarToggleRequested();

protected:
    SectionToolbar* toolbar() const { return m_toolbar; }

    // The body shows `next` in place of what it showed (the panes are kept, anything else goes),
    // under the offline banner for figures kept on this computer, so nobody takes them for today's.
    void showContent(QWidget* next, const std::optional<QDateTime>& savedAt = std::nullopt);
    QWidget* content() const { return m_content; }
    LoadingNotice* showLoading();
    // Called off by Escape or Cancel: says so with Retry, also after a theme or language switch,
    // until something else is shown.
    void showCalledOff();
    // A key the server refuses, a connection failure, or another failure, as the kind shows them.
    void showFailed(const LoadError& error);
    void showNoData(const std::optional<QDateTime>& savedAt = std::nullopt);
    // Reloads, unless the section is gone meanwhile.
    std::function<void()> reload();

    // The panes, whole (made now if they are not yet), under the section's own name.
    QWidget* panes();
    // Made ahead from now on, a part per turn of the event loop.
    void preparePanes();
    // Runs `then` once the panes are whole: at once, or after the parts still to make, a part per
    // turn (data that came early waits those few turns rather than hold up one frame for all).
    // A later call replaces an earlier one still waiting.
    void whenPanesWhole(std::function<void()> then);
    // Gone, with what they showed (words and colours of before): made again when next wanted.
    void forgetPanes();
    // Made, every part of them.
    bool panesWhole() const;
    // Once whole, the panes' fonts are drawn unseen too, one a turn: for panes whose first paint
    // meets fonts no screen has drawn yet (section_bench's "trends" line). Idle work of that kind
    // can land in a first choice instead (its "choose" line), so it is the section's call.
    void setWarmsPanesFonts(bool on) { m_warmsPanesFonts = on; }
    // Makes part `part` (from 0) of the panes into `panes`; says whether a part is left.
    virtual bool makePanesPart(QWidget* panes, int part) = 0;
    // A switch of theme or language while the section shows something else than a load called off.
    virtual void redraw() = 0;
    virtual bool canPrint() const = 0;
    void changeEvent(QEvent* event) override;

private:
    void restyle();
    bool makeNextPanesPart();

    const SectionKind& m_kind;
    SectionToolbar* m_toolbar;
    QVBoxLayout* m_body;
    bool m_dark;
    std::optional<int> m_year;
    std::optional<int> m_month;
    QWidget* m_content = nullptr;
    QWidget* m_banner = nullptr;
    bool m_calledOff = false;
    QWidget* m_panes = nullptr;
    int m_panesMade = 0;
    bool m_warmsPanesFonts = false;
    platform::MadeAhead* m_panesAhead;
    std::function<void()> m_whenWhole;
};

} // namespace tessaro
