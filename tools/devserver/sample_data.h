#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Realistic, deterministic sample data for tessaro-devserver and the benchmarks: categories,
// ingredients, machines at named clients, operators, and every month's refills since the data
// start, with the three monthly breakdowns computed from the same refills (days add up to weeks,
// weeks to the month) and per-week thresholds and statuses derived from them.
namespace devserver {

struct SampleOptions {
    std::uint64_t seed = 42;
    int scale = 1;      // multiplies the number of machines
    int extraItems = 0; // ingredients added beside the usual ones, each refilled once a month
    // Each ingredient follows its own seasons and trend over four years of months, and a few
    // machines overfill one ingredient month after month; without, three flat years fewer (the
    // figures the tests pin).
    bool seasons = true;
};

struct YearMonth {
    int year;
    int month;
    bool operator<=(const YearMonth& other) const {
        return year < other.year || (year == other.year && month <= other.month);
    }
};

class SampleData {
public:
    explicit SampleData(SampleOptions options);

    // The first month with data: January 2023 with seasons, January 2025 without.
    YearMonth dataStart() const;
    // A month with answers whose lists are empty (the machines stood idle).
    static constexpr YearMonth kIdleMonth{2025, 8};

    std::string categoriesJson() const;
    std::string itemsJson() const;
    std::string monthlyBreakdownJson(YearMonth month) const;
    std::string machineTypeBreakdownJson(YearMonth month) const;
    std::string operatorBreakdownJson(YearMonth month) const;

    struct Item {
        std::string id, name, categoryId, unit;
        double perVisit; // typical refill per visit, in the unit
    };
    struct Machine {
        std::string type, serial, client, location;
        int operatorIndex;
        double appetite; // how much more or less than typical this machine uses
    };
    struct Operator {
        std::string id, name;
    };
    struct Refill {
        int day;  // day of the month
        int week; // ISO week number
        int machine;
        int item;
        double quantity;
    };

private:
    std::vector<Refill> refills(YearMonth month) const;
    // The ingredient's season and trend in a month, as a factor of its refills.
    double monthFactor(int item, YearMonth month) const;
    // How much more than usual a machine in the habit of overfilling puts in on a day (1: none).
    double habitFactor(int machine, int item, YearMonth month, int day) const;

    SampleOptions m_options;
    std::vector<Item> m_items;
    std::vector<Machine> m_machines;
    std::vector<Operator> m_operators;
    std::vector<std::vector<int>> m_itemsOfType; // by machine type index
    std::vector<std::string> m_types;
};

} // namespace devserver
