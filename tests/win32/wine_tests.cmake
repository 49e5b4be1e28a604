# Tests of the cross-built Windows program. GoogleTest is built from Debian's
# source package with the cross compiler; every test executable is one CTest
# test, run under Wine by run-under-wine.sh, which fails it unless the
# program reported a passed run and vouched for every skip (see
# tests/support/test_main.cpp).
set(YY_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources (Debian's googletest package)")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(${YY_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

set(YY_WINE_RUNNER ${CMAKE_CURRENT_LIST_DIR}/run-under-wine.sh)
set(YY_WINE_ROOT ${CMAKE_BINARY_DIR}/wine)

add_test(NAME wine_prefix COMMAND ${YY_WINE_RUNNER} ${YY_WINE_ROOT} --prepare)
set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)

function(yy_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE yy_test_main yy_warnings)
  add_test(NAME ${name} COMMAND ${YY_WINE_RUNNER} ${YY_WINE_ROOT} $<TARGET_FILE:${name}>)
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 600)
endfunction()
