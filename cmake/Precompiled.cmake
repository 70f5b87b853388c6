# Precompiled headers: the standard, Qt and GoogleTest headers are parsed once per kind of target instead of once per
# batch. Four kinds, by what a target links: the engine's (standard library only), the screens' (Qt Widgets), and
# each with GoogleTest for the test programs. Every target compiles with the same flags (see -fPIC in the top
# CMakeLists.txt), so one header of each kind serves them all.

set(CONDAVERO_PCH_STANDARD
  <algorithm> <array> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <exception> <filesystem> <fstream> <functional>
  <map> <memory> <optional> <set> <stdexcept> <string> <string_view> <unordered_map> <utility> <vector>)
set(CONDAVERO_PCH_QT
  <QApplication> <QDate> <QDir> <QEvent> <QFile> <QFileInfo> <QFont> <QFormLayout> <QGridLayout> <QHBoxLayout>
  <QKeyEvent> <QLabel> <QMouseEvent> <QPainter> <QPixmap> <QPointer> <QString> <QStringList> <QVBoxLayout> <QWidget>)
set(CONDAVERO_PCH_TESTS <gtest/gtest.h>)

# The targets that hold the four headers; nothing links them.
function(_condavero_pch_target name)
  set(source ${PROJECT_BINARY_DIR}/precompiled/${name}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// The precompiled headers of the kind ${name}.\n" @ONLY)
  add_library(${name} OBJECT ${source})
  target_precompile_headers(${name} PRIVATE ${ARGN})
endfunction()

# The targets a link list reaches, directly or through the libraries it names.
function(_condavero_link_closure target out)
  set(seen "")
  set(pending ${target})
  while(pending)
    list(POP_FRONT pending item)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.+)>$" "\\1" item "${item}")
    if(item IN_LIST seen OR NOT TARGET ${item})
      continue()
    endif()
    list(APPEND seen ${item})
    get_target_property(aliased ${item} ALIASED_TARGET)
    if(aliased)
      list(APPEND pending ${aliased})
    endif()
    get_target_property(interface ${item} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND pending ${interface})
    endif()
    if(item STREQUAL target)
      get_target_property(links ${item} LINK_LIBRARIES)
      if(links)
        list(APPEND pending ${links})
      endif()
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Every C++ library and program made in a folder and the folders below it.
function(_condavero_folder_targets folder out)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(folders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(below IN LISTS folders)
    _condavero_folder_targets(${below} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Gives every static library and program of the project the precompiled header of its kind. The helper library,
# a shared library with hidden symbols, compiles with flags of its own and keeps its headers.
function(condavero_precompile_targets)
  find_package(Qt6 REQUIRED COMPONENTS Widgets)
  _condavero_pch_target(pch_engine ${CONDAVERO_PCH_STANDARD})
  _condavero_pch_target(pch_screens ${CONDAVERO_PCH_STANDARD} ${CONDAVERO_PCH_QT})
  condavero_program_code(pch_engine)
  condavero_program_code(pch_screens)
  target_link_libraries(pch_screens PRIVATE Qt6::Widgets)
  if(TARGET GTest::gtest)
    _condavero_pch_target(pch_engine_tests ${CONDAVERO_PCH_STANDARD} ${CONDAVERO_PCH_TESTS})
    target_link_libraries(pch_engine_tests PRIVATE GTest::gtest)
    _condavero_pch_target(pch_screens_tests ${CONDAVERO_PCH_STANDARD} ${CONDAVERO_PCH_QT} ${CONDAVERO_PCH_TESTS})
    target_link_libraries(pch_screens_tests PRIVATE Qt6::Widgets GTest::gtest)
  endif()
  _condavero_folder_targets(${PROJECT_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    _condavero_link_closure(${target} closure)
    set(kind pch_engine)
    if(Qt6::Widgets IN_LIST closure)
      set(kind pch_screens)
    endif()
    if(GTest::gtest IN_LIST closure AND TARGET pch_engine_tests)
      set(kind ${kind}_tests)
    endif()
    # A header is only used with the optimisation it was made with.
    if(NOT kind MATCHES "_tests$")
      condavero_program_code(${target})
    endif()
    target_precompile_headers(${target} REUSE_FROM ${kind})
  endforeach()
endfunction()
