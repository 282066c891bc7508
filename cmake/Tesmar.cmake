# Shared build rules: dependencies, warnings, sanitizers and the helpers that every
# component, test, benchmark and fuzz folder uses.
find_package(PkgConfig REQUIRED)
pkg_check_modules(RUBY REQUIRED IMPORTED_TARGET ruby-3.1)
pkg_check_modules(ODE REQUIRED IMPORTED_TARGET ode)
find_package(Boost 1.74 REQUIRED)
find_package(Threads REQUIRED)

# Third-party headers are SYSTEM includes so their warnings do not drown ours.
set_target_properties(PkgConfig::RUBY PkgConfig::ODE PROPERTIES SYSTEM TRUE)
get_target_property(_ruby_inc PkgConfig::RUBY INTERFACE_INCLUDE_DIRECTORIES)
set_target_properties(PkgConfig::RUBY PROPERTIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${_ruby_inc}")
get_target_property(_ode_inc PkgConfig::ODE INTERFACE_INCLUDE_DIRECTORIES)
if(_ode_inc)
  set_target_properties(PkgConfig::ODE PROPERTIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${_ode_inc}")
endif()
include_directories(SYSTEM ${Boost_INCLUDE_DIRS})

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  # Sources read the build's precompiled header (below), which the cache takes only when told
  # that its defines and time macros may be trusted; they may, as it is made in the same build
  # with the same flags. The inode cache spares hashing the large header once per source.
  set(launcher ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros
               CCACHE_INODECACHE=true ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
endif()

# Every component includes others by their folder: <zoro/matrix.h>, <rizivu/sceneserver/scene.h>,
# <sexpparser/sexpparser.h>, <net/socket.h>, <tesmar3d/utils/network.h>.
include_directories(${PROJECT_SOURCE_DIR}/lib ${PROJECT_SOURCE_DIR}/plugin
                    ${PROJECT_SOURCE_DIR}/utility ${PROJECT_SOURCE_DIR}/app)

if(TESMAR_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()
if(TESMAR_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

set(TESMAR_WARNINGS -Wall -Wextra)

# tesmar_add_library(<name> [SOURCES <files>] [GLOB <dir>...] [DEPS <targets>])
# One static library per component; GLOB takes every .cpp/.c below the named folders.
function(tesmar_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;GLOB;DEPS" ${ARGN})
  set(sources ${ARG_SOURCES})
  foreach(dir IN LISTS ARG_GLOB)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
    list(APPEND sources ${found})
  endforeach()
  add_library(${name} STATIC ${sources})
  target_compile_options(${name} PRIVATE ${TESMAR_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# tesmar_add_test(<name> SOURCES <files> [DEPS <targets>] [RUBY])
# A GoogleTest binary registered with CTest. RUBY: the binary starts the embedded interpreter, so
# it takes the test main that sets the interpreter's stack base and the interpreter's leak
# suppression (the interpreter is never shut down).
function(tesmar_add_test name)
  cmake_parse_arguments(ARG "RUBY" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${TESMAR_WARNINGS})
  if(ARG_RUBY)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} tesmar_ruby_test_main GTest::gtest GTest::gmock)
    set(env "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")
  else()
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest_main GTest::gmock)
    set(env "")
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                       WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                       PROPERTIES ENVIRONMENT "${env}")
endfunction()

# tesmar_add_bench(<name> SOURCES <files> [DEPS <targets>])
function(tesmar_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${TESMAR_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark_main)
endfunction()

# tesmar_add_fuzzer(<name> SOURCES <files> [DEPS <targets>])
# The seed corpus lives in fuzz/corpus/<name>/; scripts/test runs each target briefly from it.
function(tesmar_add_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${TESMAR_WARNINGS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY TESMAR_FUZZERS ${name})
endfunction()

# Precompiled headers: the heavy, stable headers nearly every source reads are parsed once per
# build rather than once per source: the standard library's, Boost's pointers and the framework's
# object headers. Every C++ target reuses the one precompiled header, so all code is compiled
# position-independent, as a precompiled header must be used with the setting it was made with;
# executables still link as PIE.
set(CMAKE_CXX_COMPILE_OPTIONS_PIE ${CMAKE_CXX_COMPILE_OPTIONS_PIC})
set(TESMAR_PCH_HEADERS
    <algorithm> <cmath> <cstdlib> <cstring> <functional> <iostream> <list> <map> <memory> <set>
    <sstream> <string> <utility> <vector>
    <boost/any.hpp> <boost/make_shared.hpp> <boost/shared_ptr.hpp> <boost/weak_ptr.hpp>
    <dazozoziz/classobject.h> <dazozoziz/logserver.h> <dazozoziz/parameterlist.h>)

# tesmar_use_pch(<dir>): every C++ target made below <dir> reuses the precompiled header.
function(tesmar_use_pch dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(sources ${target} SOURCES)
    if(NOT type STREQUAL "INTERFACE_LIBRARY" AND NOT target STREQUAL "tesmar_pch"
       AND sources MATCHES "\\.cpp")
      target_precompile_headers(${target} REUSE_FROM tesmar_pch)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    tesmar_use_pch(${subdir})
  endforeach()
endfunction()
