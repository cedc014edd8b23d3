# cmake -DROOT=<checkout> -P CheckSqlBinding.cmake
# Fails when program code binds a value to a statement other than through
# core/SqlBinding.h, which keeps the control characters out that Qt's
# PostgreSQL driver cannot send.  Tests and benchmarks bind their own data.
cmake_policy(VERSION 3.25)
file(GLOB_RECURSE sources RELATIVE ${ROOT} ${ROOT}/*.cpp ${ROOT}/*.h)
set(found "")
foreach(source IN LISTS sources)
  if(source MATCHES "^(tests|bench|build[^/]*)/" OR source STREQUAL "core/SqlBinding.cpp")
    continue()
  endif()
  file(STRINGS ${ROOT}/${source} lines REGEX "(\\.|->)(addBindValue|bindValue)\\(")
  if(lines)
    string(APPEND found "${source}\n")
  endif()
endforeach()
if(found)
  message(FATAL_ERROR "Bind values with BindValue/AddBindValue (core/SqlBinding.h) in:\n${found}")
endif()
