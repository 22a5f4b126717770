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

# Fuzz builds give every engine library coverage instrumentation, so libFuzzer
# is guided by the code under test and not only by the harness. Without a
# sanitizer of choice, fuzzing runs under ASan+UBSan throughout.
if(VEXLO_BUILD_FUZZ)
  if(VEXLO_SANITIZER STREQUAL "")
    target_compile_options(vexlo_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -g)
    target_link_options(vexlo_options INTERFACE -fsanitize=address,undefined)
  endif()
  target_compile_options(vexlo_options INTERFACE -fsanitize=fuzzer-no-link)
  target_link_options(vexlo_options INTERFACE -fsanitize=fuzzer-no-link)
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

# The Windows headers: the Windows 10 API, and no min/max macros over the
# engine's own.
if(WIN32)
  target_compile_definitions(vexlo_options INTERFACE _WIN32_WINNT=0x0A00 WINVER=0x0A00 NOMINMAX WIN32_LEAN_AND_MEAN)
  # Every thread gets the 8 MB stack it has on Linux: the script VM's frame
  # budget and the parsers' depth limits are sized for it, and the linker's
  # default reserve (2 MB) would overflow before they refuse.
  target_link_options(vexlo_options INTERFACE "-Wl,--stack,8388608")
endif()
