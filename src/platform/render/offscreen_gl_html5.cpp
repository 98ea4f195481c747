// In a browser the page's WebGL2 context is the only one: screenshots draw with it.
#include <emscripten/html5.h>

#include <string>

#include "platform/render/offscreen_gl.h"

bool OffscreenGl::MakeCurrent(std::string& error) {
    if (AnyCurrent()) return true;
    error = "a browser page has no offscreen GL context (only the canvas's)";
    return false;
}

bool OffscreenGl::AnyCurrent() { return emscripten_webgl_get_current_context() > 0; }
