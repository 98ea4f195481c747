// The PNG writer's code: the desktop links Debian's libstb, a browser build compiles it from the header.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
