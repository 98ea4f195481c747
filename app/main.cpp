// The school executable: the game, plus the sample scene's components (index.json lists the sample).
#include "game_app.h"
#include "platform/app/app.h"
#include "samples/sample_components.h"

int main(int argc, char** argv) {
    AppHooks hooks = MakeGameHooks();
    hooks.registerTypes = [registerGame = hooks.registerTypes] {
        registerGame();
        RegisterSampleTypes();
    };
    return RunApp(argc, argv, hooks);
}
