# The browser build with Debian's emscripten: its quirks live here, not in anybody's memory.

# emcc's JS optimizer needs Debian's shared node modules at every link ("Cannot find module 'acorn'").
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

# The emscripten sysroot hides the host's headers; the header-only libraries reach it through one folder
# of links, never the whole system include folder.
set(SCHOOL_HOST_INCLUDE ${CMAKE_BINARY_DIR}/host_include)
file(MAKE_DIRECTORY ${SCHOOL_HOST_INCLUDE})
foreach(lib glm nlohmann stb CLI)
  if(NOT EXISTS /usr/include/${lib})
    message(FATAL_ERROR "/usr/include/${lib} is missing: install the Debian packages ./run lists")
  endif()
  file(CREATE_LINK /usr/include/${lib} ${SCHOOL_HOST_INCLUDE}/${lib} SYMBOLIC)
endforeach()
add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE ${SCHOOL_HOST_INCLUDE})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${SCHOOL_HOST_INCLUDE})
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${SCHOOL_HOST_INCLUDE})
add_library(stb_headers INTERFACE IMPORTED)
target_include_directories(stb_headers SYSTEM INTERFACE ${SCHOOL_HOST_INCLUDE}/stb)

# Build-time tools run on the host: compiled with the host's compiler, not emcc.
find_program(SCHOOL_HOST_CXX NAMES c++ g++ REQUIRED)
