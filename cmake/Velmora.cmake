# Shared build rules of the project's static libraries.

set(VELMORA_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter)

# velmora_library(<name> SOURCES ... DEPS ...)
# One static library per folder, with the project's warnings and the shared
# precompiled Qt headers.
function(velmora_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/..)
  target_link_libraries(${name} PUBLIC velmora_qt ${ARG_DEPS})
  target_compile_options(${name} PRIVATE ${VELMORA_WARNINGS})
  velmora_precompile(${name})
endfunction()

# Every target links the same Qt set, so one precompiled header serves all.
add_library(velmora_qt INTERFACE)
target_link_libraries(velmora_qt INTERFACE Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Sql
  Qt6::PrintSupport Qt6::Network)

add_library(velmora_pch STATIC ${CMAKE_CURRENT_LIST_DIR}/pch.cpp)
target_link_libraries(velmora_pch PUBLIC velmora_qt)
target_compile_options(velmora_pch PRIVATE ${VELMORA_WARNINGS})
target_precompile_headers(velmora_pch PRIVATE
  <QtCore> <QtGui> <QtWidgets> <QtSql> <memory> <vector> <optional> <functional>)

function(velmora_precompile target)
  target_link_libraries(${target} PRIVATE velmora_qt)
  target_precompile_headers(${target} REUSE_FROM velmora_pch)
endfunction()

# velmora_sql_folder(<subsystem-key>)
# Registers this folder's sql/ scripts with the database tool.  The tool applies
# the folders in registration order and, inside a folder, the files by name.
function(velmora_sql_folder key)
  file(GLOB files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/sql/*.sql)
  list(SORT files)
  set_property(GLOBAL APPEND PROPERTY VELMORA_SQL_KEYS ${key})
  set_property(GLOBAL PROPERTY VELMORA_SQL_FILES_${key} ${files})
endfunction()

# The throwaway cluster of a test run lives outside the build folder: as root
# the server runs as the "postgres" user, who may not enter the checkout, and
# a socket path must stay short.
string(MD5 build_hash "${CMAKE_BINARY_DIR}")
string(SUBSTRING "${build_hash}" 0 12 build_hash)
set(VELMORA_TEST_CLUSTER "/tmp/velmora-testpg-${build_hash}")

# velmora_test(<name> SOURCES ... DEPS ... [DATABASE])
# A QtTest binary run by CTest.  DATABASE tests get a fresh copy of the template
# database through the throwaway cluster fixture.
function(velmora_test name)
  cmake_parse_arguments(ARG "DATABASE" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE velmora_testsupport Qt6::Test ${ARG_DEPS})
  target_compile_options(${name} PRIVATE ${VELMORA_WARNINGS})
  velmora_precompile(${name})
  add_test(NAME ${name} COMMAND ${name})
  set(env "QT_QPA_PLATFORM=offscreen" "VELMORA_TEST_CLUSTER=${VELMORA_TEST_CLUSTER}")
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 300)
  if(ARG_DATABASE)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED velmora_pg)
  endif()
endfunction()
