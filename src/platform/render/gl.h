// The GL API without a loader: desktop GL 3.3 core through GLVND natively, WebGL2 (GLES 3.0) on the web.
// Cost: none; a header of declarations.
#pragma once

#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
#endif
