# llhttp ships as C sources in Debian's node-llhttp; build them as a small static library
# instead of vendoring them.
set(LLHTTP_SOURCE_DIR "/usr/share/llhttp" CACHE PATH "Folder holding llhttp's C sources")
set(LLHTTP_INCLUDE_DIR "/usr/share/include/llhttp" CACHE PATH "Folder holding llhttp.h")
if(NOT EXISTS "${LLHTTP_SOURCE_DIR}/llhttp.c" OR NOT EXISTS "${LLHTTP_INCLUDE_DIR}/llhttp.h")
    message(FATAL_ERROR "llhttp sources not found; install Debian's node-llhttp (scripts/setup does)")
endif()
add_library(llhttp STATIC
    "${LLHTTP_SOURCE_DIR}/llhttp.c"
    "${LLHTTP_SOURCE_DIR}/api.c"
    "${LLHTTP_SOURCE_DIR}/http.c")
target_include_directories(llhttp SYSTEM PUBLIC "${LLHTTP_INCLUDE_DIR}")
set_target_properties(llhttp PROPERTIES POSITION_INDEPENDENT_CODE ON C_STANDARD 99)
target_compile_options(llhttp PRIVATE $<IF:$<C_COMPILER_ID:MSVC>,/w,-w>)
