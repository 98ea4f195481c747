/*
 * Chains onto three of the game's hooks with lambdas that share one PlayReport: it attaches before
 * a run that has a report path, looks on after each frame, and adds its entries once the earlier
 * hook has written its own.
 */
#include "report/play_report_hooks.h"

#include <cstdio>
#include <memory>

#include <nlohmann/json.hpp>

#include "report/play_report.h"

void AddPlayReport(AppHooks& hooks) {
    auto report = std::make_shared<PlayReport>();
    // The old hook is copied into the capture before the assignment replaces it, so the chain
    // never calls itself.
    hooks.beforeRun = [report, before = hooks.beforeRun](AppContext& ctx) {
        if (!ctx.options.report.empty()) report->Attach(ctx);
        return before ? before(ctx) : -1;
    };
    hooks.afterFrame = [report, after = hooks.afterFrame](AppContext& ctx) {
        report->OnFrame();  // before the game's own hook, which may add debug money for the next frame
        if (after) after(ctx);
    };
    hooks.extendReport = [report, extend = hooks.extendReport](AppContext& ctx, nlohmann::json& json) {
        if (extend) extend(ctx, json);
        if (!report->attached()) return;
        std::string error;
        if (!report->AddTo(json, ctx.options.report, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            json["chart_error"] = error;
        }
    };
}
