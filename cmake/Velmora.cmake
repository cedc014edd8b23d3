# Shared build rules of the project's static libraries.

set(VELMORA_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter)
# Objects with gcc's intermediate code beside the machine code, for the
# one-definition-rule check (see VELMORA_ODR_LINK_CHECK in CMakeLists.txt).
if(VELMORA_ODR_LINK_CHECK)
  set(VELMORA_FAT_LTO -flto -ffat-lto-objects)
else()
  set(VELMORA_FAT_LTO)
endif()

# Two Qt sets, one per floor.  The engine (platform, core, db, benchmarks)
# links no widget library, so a widget in it fails to build; everything that
# shows a window links the full set.  Each set has its precompiled header.
add_library(velmora_qt_engine INTERFACE)
target_link_libraries(velmora_qt_engine INTERFACE Qt6::Core Qt6::Gui Qt6::Sql Qt6::Network)
add_library(velmora_qt INTERFACE)
target_link_libraries(velmora_qt INTERFACE velmora_qt_engine Qt6::Widgets Qt6::PrintSupport)

set(velmora_std_headers <memory> <vector> <optional> <functional>)
add_library(velmora_pch_engine STATIC ${CMAKE_CURRENT_LIST_DIR}/pch.cpp)
target_link_libraries(velmora_pch_engine PUBLIC velmora_qt_engine)
target_compile_options(velmora_pch_engine PRIVATE ${VELMORA_WARNINGS})
target_precompile_headers(velmora_pch_engine PRIVATE <QtCore> <QtGui> <QtSql> ${velmora_std_headers})

add_library(velmora_pch STATIC ${CMAKE_CURRENT_LIST_DIR}/pch.cpp)
target_link_libraries(velmora_pch PUBLIC velmora_qt)
target_compile_options(velmora_pch PRIVATE ${VELMORA_WARNINGS})
target_precompile_headers(velmora_pch PRIVATE
  <QtCore> <QtGui> <QtSql> <QtWidgets> ${velmora_std_headers})

# velmora_precompile(<target> [ENGINE])
function(velmora_precompile target)
  cmake_parse_arguments(ARG "ENGINE" "" "" ${ARGN})
  if(ARG_ENGINE)
    target_link_libraries(${target} PRIVATE velmora_qt_engine)
    target_precompile_headers(${target} REUSE_FROM velmora_pch_engine)
  else()
    target_link_libraries(${target} PRIVATE velmora_qt)
    target_precompile_headers(${target} REUSE_FROM velmora_pch)
  endif()
  velmora_plain_mocs_compilation(${target})
endfunction()

# The file that gathers a target's header mocs is empty when no header of its
# folder declares a Qt object (tests and benchmarks include their .moc files
# in their sources).  Loading the precompiled header took seconds for that
# empty file, so it is compiled without.
function(velmora_plain_mocs_compilation target)
  file(GLOB headers ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(header IN LISTS headers)
    file(STRINGS ${header} declares REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
    if(declares)
      return()
    endif()
  endforeach()
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
    TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# velmora_library(<name> [ENGINE] SOURCES ... DEPS ...)
# One static library per folder, with the project's warnings and the shared
# precompiled Qt headers.  ENGINE libraries get the Qt set without widgets.
function(velmora_library name)
  cmake_parse_arguments(ARG "ENGINE" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/..)
  target_compile_options(${name} PRIVATE ${VELMORA_WARNINGS} ${VELMORA_FAT_LTO})
  if(ARG_ENGINE)
    target_link_libraries(${name} PUBLIC velmora_qt_engine ${ARG_DEPS})
    velmora_precompile(${name} ENGINE)
  else()
    target_link_libraries(${name} PUBLIC velmora_qt ${ARG_DEPS})
    velmora_precompile(${name})
  endif()
endfunction()

# velmora_static_libraries(<out-var> <target>...)
# The project's static libraries the targets link, directly or through
# others (each once).
function(velmora_static_libraries out)
  set(found)
  set(pending ${ARGN})
  while(pending)
    list(POP_FRONT pending target)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" target "${target}")
    if(NOT TARGET ${target} OR target IN_LIST found)
      continue()
    endif()
    get_target_property(type ${target} TYPE)
    get_target_property(imported ${target} IMPORTED)
    if(imported)
      continue()
    endif()
    if(type STREQUAL "STATIC_LIBRARY")
      list(APPEND found ${target})
    endif()
    get_target_property(next ${target} INTERFACE_LINK_LIBRARIES)
    if(next)
      list(APPEND pending ${next})
    endif()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# velmora_executable(<name> [ENGINE] [ODR_CHECK] SOURCES ... DEPS ...)
# ODR_CHECK adds the target <name>-odr-check: the program's own objects and
# libraries linked with link-time optimisation and one-definition-rule
# violations as errors (see VELMORA_ODR_LINK_CHECK).  It runs on request only.
function(velmora_executable name)
  cmake_parse_arguments(ARG "ENGINE;ODR_CHECK" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_compile_options(${name} PRIVATE ${VELMORA_WARNINGS})
  if(ARG_ENGINE)
    velmora_precompile(${name} ENGINE)
  else()
    velmora_precompile(${name})
  endif()
  if(ARG_ODR_CHECK AND VELMORA_ODR_LINK_CHECK)
    target_compile_options(${name} PRIVATE ${VELMORA_FAT_LTO})
    velmora_static_libraries(libraries ${ARG_DEPS})
    set(archives)
    foreach(library IN LISTS libraries)
      list(APPEND archives $<TARGET_FILE:${library}>)
    endforeach()
    # A relocatable link ("-r") of gcc's intermediate code: gcc merges the
    # types of every object the program pulls in, as the program's own link
    # does, and writes them out again without generating code, so the check
    # takes seconds.  -fuse-ld=bfd: lld cannot read gcc's intermediate code.
    set(output ${CMAKE_BINARY_DIR}/odr-check/${name}.o)
    add_custom_target(${name}-odr-check
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/odr-check
      COMMAND ${CMAKE_CXX_COMPILER} -flto=auto -fuse-ld=bfd -r -flinker-output=rel
              -Werror=odr -o ${output} $<TARGET_OBJECTS:${name}>
              -Wl,--start-group ${archives} -Wl,--end-group
      DEPENDS ${name}
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
      COMMENT "One-definition-rule check of ${name}"
      COMMAND_EXPAND_LISTS VERBATIM)
  endif()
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

# QtTest without its usage requirements: Qt's own target defines the build
# and source folders of each test as absolute paths, which would make every
# clone of the checkout compile the tests anew (no shared compiler cache).
add_library(velmora_qttest INTERFACE)
target_include_directories(velmora_qttest INTERFACE
  $<TARGET_PROPERTY:Qt6::Test,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_definitions(velmora_qttest INTERFACE QT_TESTLIB_LIB)
target_link_libraries(velmora_qttest INTERFACE $<LINK_ONLY:Qt6::Test>)

# velmora_test_binary([FIRST <library> ...])
# The test binary of the current folder, test_<folder>.  A folder calls it
# itself, before its velmora_test lines, only to put libraries FIRST on the
# link line (ahead of the test harness), e.g. in the program's own order.
function(velmora_test_binary)
  cmake_parse_arguments(ARG "" "" "FIRST" ${ARGN})
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(binary test_${folder})
  add_executable(${binary})
  target_link_libraries(${binary} PRIVATE ${ARG_FIRST} velmora_testmain velmora_testsupport velmora_qttest)
  # Test files keep their helpers in anonymous namespaces; compiled in unity
  # batches, gcc would warn about the test classes that hold them.
  # The tests' own code is compiled with -O1: the program's libraries they
  # link keep -O2, and the test files, a third of the code, compile in
  # two thirds of the time.
  target_compile_options(${binary} PRIVATE ${VELMORA_WARNINGS} -Wno-subobject-linkage -O1)
  velmora_precompile(${binary})
endfunction()

# velmora_test(<name> SOURCES <tst_file.cpp> DEPS ... [DATABASE] [LONG] [ROWS <function> <row>...]
#              [FUNCTIONS <function>...])
# A QtTest class run by CTest as test <name>; with ROWS, each data row of the
# function is a test of its own, <name>_<row> (a long walk in parts that each
# fit a test's time limit), and each function named by FUNCTIONS another,
# <name>_<function> (the class's other functions beside such rows).  A test's time limit ends a hang: 300 s, and for
# a LONG test (a walk over every window, a minute or more on a busy machine
# even alone) 1200 s, which it still keeps with every core of the machine
# busy four times over; CTest starts the LONG ones first.  The classes of one folder are
# linked into one binary, test_<folder> (tests/support/TestMain.h); CTest runs
# each class in its own process, so `ctest -j` still runs them in parallel.
# DATABASE tests get a fresh copy of the template database through the
# throwaway cluster fixture.
function(velmora_test name)
  cmake_parse_arguments(ARG "DATABASE;LONG" "" "SOURCES;DEPS;ROWS;FUNCTIONS" ${ARGN})
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(binary test_${folder})
  if(NOT TARGET ${binary})
    velmora_test_binary()
  endif()
  target_sources(${binary} PRIVATE ${ARG_SOURCES})
  target_link_libraries(${binary} PRIVATE ${ARG_DEPS})

  set(class "")
  foreach(source IN LISTS ARG_SOURCES)
    file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/${source} lines REGEX "^VELMORA_TEST_MAIN\\(")
    if(lines)
      string(REGEX REPLACE "^VELMORA_TEST_MAIN\\(([A-Za-z0-9_]+)\\).*" "\\1" class "${lines}")
    endif()
  endforeach()
  if(NOT class)
    message(FATAL_ERROR "${name}: no VELMORA_TEST_MAIN(<class>) in ${ARG_SOURCES}")
  endif()

  set(tests "")
  if(ARG_ROWS OR ARG_FUNCTIONS)
    if(ARG_ROWS)
      list(POP_FRONT ARG_ROWS function)
      foreach(row IN LISTS ARG_ROWS)
        add_test(NAME ${name}_${row} COMMAND ${binary} ${class} ${function}:${row})
        list(APPEND tests ${name}_${row})
      endforeach()
    endif()
    foreach(whole IN LISTS ARG_FUNCTIONS)
      add_test(NAME ${name}_${whole} COMMAND ${binary} ${class} ${whole})
      list(APPEND tests ${name}_${whole})
    endforeach()
  else()
    add_test(NAME ${name} COMMAND ${binary} ${class})
    set(tests ${name})
  endif()
  # The test processes set their time zone themselves, the server's
  # (TestCluster::zone, tests/support/TestMain.cpp).
  # QtTest's own limit of a test function follows CTest's.
  set(limit 300)
  if(ARG_LONG)
    set(limit 1200)
    set_tests_properties(${tests} PROPERTIES COST 100)
  endif()
  math(EXPR function_limit "${limit} * 1000")
  set(env "QT_QPA_PLATFORM=offscreen" "VELMORA_TEST_CLUSTER=${VELMORA_TEST_CLUSTER}"
      "QTEST_FUNCTION_TIMEOUT=${function_limit}")
  set_tests_properties(${tests} PROPERTIES ENVIRONMENT "${env}" TIMEOUT ${limit})
  if(ARG_DATABASE)
    set_tests_properties(${tests} PROPERTIES FIXTURES_REQUIRED velmora_pg)
  endif()
endfunction()
