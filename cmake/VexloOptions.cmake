# Compiler flags shared by every engine target.
add_library(vexlo_options INTERFACE)
target_compile_options(vexlo_options INTERFACE
  -Wall -Wextra -Wno-unused-parameter -Wnon-virtual-dtor
  $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>
  $<$<BOOL:${VEXLO_WERROR}>:-Werror>)
target_include_directories(vexlo_options INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_definitions(vexlo_options INTERFACE
  $<$<CONFIG:Debug>:DEBUG_ENABLED DEV_ENABLED>)
target_link_libraries(vexlo_options INTERFACE Threads::Threads)

if(VEXLO_SANITIZER STREQUAL "asan")
  set(_san -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
elseif(VEXLO_SANITIZER STREQUAL "tsan")
  set(_san -fsanitize=thread -fno-omit-frame-pointer)
elseif(NOT VEXLO_SANITIZER STREQUAL "")
  message(FATAL_ERROR "Unknown VEXLO_SANITIZER '${VEXLO_SANITIZER}'")
endif()
if(_san)
  target_compile_options(vexlo_options INTERFACE ${_san} -g)
  target_link_options(vexlo_options INTERFACE ${_san})
  target_compile_definitions(vexlo_options INTERFACE VEXLO_SANITIZER_BUILD)
endif()

# Reports name source files relative to the source root ("core/os/memory.cpp").
# ccache with a base_dir hands the compiler paths relative to the build folder
# ("../../core/os/memory.cpp"), so that prefix is mapped away as well.
file(RELATIVE_PATH _source_from_build "${PROJECT_BINARY_DIR}" "${PROJECT_SOURCE_DIR}")
string(REGEX REPLACE "/+$" "" _source_from_build "${_source_from_build}")
target_compile_options(vexlo_options INTERFACE "-fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=")
if(_source_from_build)
  target_compile_options(vexlo_options INTERFACE "-fmacro-prefix-map=${_source_from_build}/=")
endif()
