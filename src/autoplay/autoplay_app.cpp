/*
 * Chains three hooks around one shared state: parsing the flags fills it, the hook before the run
 * builds the bot from it, and the hook after each frame drives that bot until it reports it is
 * done.
 */
#include "autoplay/autoplay_app.h"

#include <memory>

#include "autoplay/autoplay_bot.h"
#include "platform/app/app.h"
#include "platform/log.h"

namespace {
struct AutoplayState {
    bool wanted = false;
    bool trace = false;
    std::unique_ptr<AutoplayBot> bot;
};
}  // namespace

void AddAutoplay(AppHooks& hooks) {
    auto state = std::make_shared<AutoplayState>();
    // The lambdas share ownership of the state, so the addresses handed to AddFlag stay valid
    // after this function returns.
    hooks.addFlags = [state, before = hooks.addFlags](CommandLine& cli) {
        if (before) before(cli);
        cli.AddFlag("--autoplay", "a bot plays with the joystick and the panel's buttons, as a person does",
                    &state->wanted);
        cli.AddFlag("--autoplay-trace", "with --autoplay: write a line for every chore the bot begins",
                    &state->trace);
    };
    hooks.beforeRun = [state, before = hooks.beforeRun](AppContext& ctx) -> int {
        if (before) {
            const int code = before(ctx);
            if (code >= 0) return code;
        }
        if (!state->wanted) return -1;
        AutoplaySettings settings;
        settings.traceChores = state->trace;
        // With either limit given, stopWhenSchoolOpen stays false and the bot itself never ends
        // the run.
        if (ctx.options.seconds < 0 && ctx.options.frames < 0) {
            ctx.options.seconds = kAutoplayLongestRun;
            settings.stopWhenSchoolOpen = true;
        }
        state->bot = std::make_unique<AutoplayBot>(settings);
        Log::Info("[Autoplay] playing");
        return -1;
    };
    hooks.afterFrame = [state, before = hooks.afterFrame](AppContext& ctx) {
        if (before) before(ctx);
        // Only ever sets stop, so a stop requested by an earlier hook stands.
        if (state->bot && state->bot->AfterFrame(ctx.world)) ctx.stop = true;
    };
}
