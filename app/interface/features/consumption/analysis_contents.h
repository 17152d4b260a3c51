/*
 * Declares the analysis sections as thin subclasses of AnalysisSection that differ in what their
 * constructors pass on, and wraps each of them for use as a screen of its own. The wrapper is a
 * class template without Q_OBJECT, as moc does not support templates, so signals and slots belong
 * in the content classes.
 */
#pragma once

#include "app/interface/features/consumption/analysis_section.h"

namespace tessaro {

// The three analysis sections: one frame each, with what differs.
class ConsumptionOverviewContent : public AnalysisSection {
    Q_OBJECT
public:
    ConsumptionOverviewContent(std::optional<int> year, std::optional<int> month, bool isSidebarVisible,
                               std::function<void()> onToggleSidebar, QWidget* parent = nullptr);
};

class ByMachineTypeContent : public AnalysisSection {
    Q_OBJECT
public:
    ByMachineTypeContent(std::optional<int> year, std::optional<int> month, bool isSidebarVisible,
                         std::function<void()> onToggleSidebar, QWidget* parent = nullptr);
};

class ByOperatorContent : public AnalysisSection {
    Q_OBJECT
public:
    ByOperatorContent(std::optional<int> year, std::optional<int> month, bool isSidebarVisible,
                      std::function<void()> onToggleSidebar, QWidget* parent = nullptr);
};

// Alone on their routes: the current month, no way to show a sidebar.
template <typename Content>
class StandaloneAnalysis : public Content {
public:
    // Without a year and month the section takes them from today's date. The sidebar is reported
    // as visible and the toggle callback is empty.
    explicit StandaloneAnalysis(QWidget* parent = nullptr)
        : Content(std::nullopt, std::nullopt, true, {}, parent) {}
};
using ConsumptionOverviewScreen = StandaloneAnalysis<ConsumptionOverviewContent>;
using ByMachineTypeScreen = StandaloneAnalysis<ByMachineTypeContent>;
using ByOperatorScreen = StandaloneAnalysis<ByOperatorContent>;

} // namespace tessaro
