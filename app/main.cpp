// The school executable.
#include "platform/app/app.h"

int main(int argc, char** argv) {
    AppHooks hooks;
    return RunApp(argc, argv, hooks);
}
