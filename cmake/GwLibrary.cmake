# Precompiled headers (GW_PCH): the system's, Qt's and GoogleTest's headers that most files
# include, compiled once per family of targets and shared by the family (REUSE_FROM): the
# first target of a family compiles its header, the others use it. The targets of a family
# are compiled with the same flags and the same Qt modules' definitions that the headers
# look at (QtTest's look at QT_NETWORK_LIB and the others; no other header here does),
# so GCC accepts the shared header (-Winvalid-pch would say otherwise). Project headers are
# left out of the libraries' families: a change to one would rebuild every library.
#   core      the libraries without widgets (platform, pixel, document)
#   widgets   the other libraries
#   tests     the test programs without QtTest, and their support library
#   qtest     the test programs with QtTest
#   shell     the main window's tests (QtTest with the network and printing modules)
# TBB's headers come before Qt's, whose "emit" keyword would break them.
set(GW_PCH_CORE
    <tbb/blocked_range.h> <tbb/enumerable_thread_specific.h> <tbb/global_control.h> <tbb/parallel_for.h>
    <tbb/parallel_pipeline.h> <tbb/partitioner.h> <tbb/task_arena.h>
    <algorithm> <array> <atomic> <cmath> <cstdint> <cstdlib> <cstring> <functional> <map> <memory> <mutex>
    <set> <stdexcept> <string> <utility> <vector>
    <QByteArray> <QColor> <QCoreApplication> <QDir> <QFile> <QFileInfo> <QImage> <QList> <QPainter> <QString>
    <QStringList>)
set(GW_PCH_WIDGETS ${GW_PCH_CORE}
    <QAction> <QApplication> <QCheckBox> <QComboBox> <QDialog> <QGroupBox> <QKeyEvent> <QLabel> <QLineEdit>
    <QMenu> <QMouseEvent> <QPushButton> <QRadioButton> <QSlider> <QToolButton> <QWidget>)
set(GW_PCH_TESTS ${GW_PCH_WIDGETS} <gtest/gtest.h> <QBuffer> <QTemporaryDir> <QTimer> <support/BitmapTest.h>)
set(GW_PCH_QTEST ${GW_PCH_TESTS} <QSignalSpy> <QTest>)
set(GW_PCH_SHELL ${GW_PCH_QTEST} <shell/ShellFixture.h>)

# Gives target the precompiled header of its family: the family's first target compiles it,
# and the others wait for that target to be built whole (REUSE_FROM makes it a dependency):
# the libraries' holders are the lowest of their families, the QtTest programs' holder is a
# target of its own (tests/CMakeLists.txt).
function(gw_use_pch target family)
  if(NOT GW_PCH)
    return()
  endif()
  get_property(holder GLOBAL PROPERTY GW_PCH_HOLDER_${family})
  if(holder)
    target_precompile_headers(${target} REUSE_FROM ${holder})
  else()
    string(TOUPPER ${family} upper)
    target_precompile_headers(${target} PRIVATE ${GW_PCH_${upper}})
    set_property(GLOBAL PROPERTY GW_PCH_HOLDER_${family} ${target})
  endif()
endfunction()

# One static library per source folder: every .cpp and .h of the folder belongs to it.
#   gw_add_library(gw_pixel pixel DEPS gw_platform)
# PCH names the family of its precompiled header (widgets when not given).
function(gw_add_library name folder)
  cmake_parse_arguments(ARG "" "PCH" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp
       ${PROJECT_SOURCE_DIR}/src/${folder}/*.h)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  if(NOT ARG_PCH)
    set(ARG_PCH widgets)
  endif()
  gw_use_pch(${name} ${ARG_PCH})
endfunction()

# The test programs' own code is compiled without optimisation (GW_TEST_OPT_FLAGS, set by
# tests/CMakeLists.txt): it is compiled for one run, the sanitizers check it just the same, and
# at the libraries' level it took most of the build's time. The libraries they test keep the
# build's level. The whole family of a precompiled header gets the same flags.
function(gw_test_flags target)
  target_compile_options(${target} PRIVATE ${GW_TEST_OPT_FLAGS})
endfunction()

# One test program per folder of tests/, run through CTest.
#   gw_add_tests(pixel DEPS gw_pixel)
# PCH names the family of its precompiled header (qtest or tests by its DEPS when not given).
# SHARDS n runs a long program as n CTest entries side by side (test_shell_1 ... test_shell_n),
# each running every n-th test (GoogleTest's sharding), with COST the whole program's weight.
function(gw_add_tests folder)
  cmake_parse_arguments(ARG "" "PCH;SHARDS;COST" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp
       ${PROJECT_SOURCE_DIR}/tests/${folder}/*.h)
  string(REPLACE "/" "_" exe "test_${folder}")
  add_executable(${exe} ${sources})
  target_link_libraries(${exe} PRIVATE gw_test_support ${ARG_DEPS})
  set_target_properties(${exe} PROPERTIES AUTOMOC ON)
  gw_test_flags(${exe})
  if(NOT ARG_PCH)
    if("Qt6::Test" IN_LIST ARG_DEPS)
      set(ARG_PCH qtest)
    else()
      set(ARG_PCH tests)
    endif()
  endif()
  gw_use_pch(${exe} ${ARG_PCH})
  # One CTest entry per program (or per shard): each starts its Qt application once.
  set(env "QT_QPA_PLATFORM=offscreen;GW_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data")
  if(NOT ARG_SHARDS OR ARG_SHARDS LESS 2)
    add_test(NAME ${exe} COMMAND ${exe} --gtest_brief=1)
    set_tests_properties(${exe} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 900)
    if(ARG_COST)
      set_tests_properties(${exe} PROPERTIES COST ${ARG_COST})
    endif()
    return()
  endif()
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(index RANGE ${last})
    math(EXPR number "${index} + 1")
    add_test(NAME ${exe}_${number} COMMAND ${exe} --gtest_brief=1)
    set_tests_properties(${exe}_${number} PROPERTIES TIMEOUT 900
      ENVIRONMENT "${env};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${index}")
    if(ARG_COST)
      math(EXPR cost "${ARG_COST} / ${ARG_SHARDS}")
      set_tests_properties(${exe}_${number} PROPERTIES COST ${cost})
    endif()
  endforeach()
endfunction()

# One benchmark program per file of bench/.
function(gw_add_bench name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(${name} ${PROJECT_SOURCE_DIR}/bench/${name}.cpp)
  target_link_libraries(${name} PRIVATE benchmark::benchmark_main ${ARG_DEPS})
endfunction()
