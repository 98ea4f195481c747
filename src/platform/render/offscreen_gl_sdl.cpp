/*
 * Keeps one hidden window and its GL 3.3 core context for the whole process and binds them on
 * request. MakeCurrent has OpenShared create the pair once, then only rebinds it. OpenShared
 * undoes its earlier steps when a later one fails, so a retry starts afresh.
 */
#include <SDL2/SDL.h>

#include <string>

#include "platform/render/offscreen_gl.h"

namespace {

struct SharedContext {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};

SharedContext* OpenShared(std::string& error) {
    // The offscreen driver needs no display; restore the hint so a later window picks its own driver.
    const char* previous = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    // Copied because SDL owns the hint's string and may free it when the hint is set below.
    const std::string kept = previous ? previous : "";
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    const int init = SDL_InitSubSystem(SDL_INIT_VIDEO);
    // Null, not "", puts back a hint that was unset.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, previous ? kept.c_str() : nullptr);
    if (init != 0) {
        error = std::string("no offscreen video driver: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_Window* window = SDL_CreateWindow("offscreen", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) {
        // The message is taken before the cleanup, whose SDL calls could replace it.
        error = std::string("no offscreen GL surface: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        error = std::string("no GL 3.3 core context: ") + SDL_GetError();
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    return new SharedContext{window, context};  // kept for the process: see the header
}

}  // namespace

bool OffscreenGl::MakeCurrent(std::string& error) {
    static SharedContext* shared = nullptr;
    // A failed open leaves `shared` null, so the next call tries again.
    if (!shared) shared = OpenShared(error);
    if (!shared) return false;
    if (SDL_GL_MakeCurrent(shared->window, shared->context) != 0) {
        error = std::string("cannot use the offscreen GL context: ") + SDL_GetError();
        return false;
    }
    return true;
}

bool OffscreenGl::AnyCurrent() { return SDL_GL_GetCurrentContext() != nullptr; }
