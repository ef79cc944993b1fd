// The console output of the benchmarks that compare with Cairo, followed by a table of ours /
// Cairo for every case that has both an "ours/<case>" and a "cairo/<case>" run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

// Console output plus the ratio table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // The median when repetitions are asked for, else the single run.
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (r.run_type == Run::RT_Iteration || median)
                times_[r.run_name.function_name] = r.GetAdjustedRealTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-20s %12s %12s %8s\n", "case", "ours", "cairo", "ratio");
        for (const auto& [name, ours] : times_) {
            if (name.rfind("ours/", 0) != 0) continue;
            const std::string rest = name.substr(5);
            auto cairo = times_.find("cairo/" + rest);
            if (cairo == times_.end()) continue;
            std::printf("%-20s %12.0f %12.0f %8.2f\n", rest.c_str(), ours, cairo->second,
                        ours / cairo->second);
        }
    }

private:
    std::map<std::string, double> times_;
};
