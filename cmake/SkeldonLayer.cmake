# One static library per layer; sources are picked up from the layer's folders (DIRS) so a
# new file needs no list edit, or named one by one (SOURCES). PCH_HEADERS are heavy headers
# most of the layer's files include: it then precompiles its own header with them instead of
# taking the shared one.
function(skeldon_layer name)
  cmake_parse_arguments(L "" "" "DIRS;INCLUDES;SOURCES;PCH_HEADERS" ${ARGN})
  set(srcs ${L_SOURCES})
  foreach(d ${L_DIRS})
    file(GLOB found CONFIGURE_DEPENDS ${d}/*.cpp ${d}/*.c)
    list(APPEND srcs ${found})
  endforeach()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${L_INCLUDES})
  target_link_libraries(${name} PRIVATE skeldon_warnings)
  if(L_PCH_HEADERS)
    skeldon_precompile(${name} HEADERS ${L_PCH_HEADERS})
  else()
    skeldon_precompile(${name} REUSE_FROM skeldon_pch_layers)
  endif()
endfunction()

# The standard headers most of our files include, parsed once per target instead of once per
# batch (about a second each), with the target's own heavy headers (HEADERS) where it has them.
set(SKELDON_STANDARD_HEADERS <algorithm> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <deque>
  <functional> <map> <memory> <set> <string> <utility> <vector>)
# A target with the same compile flags as others takes theirs (REUSE_FROM a holder target):
# each copy is 60 to 150 MB, and a copy per library and test program was most of a build's
# disk.
function(skeldon_precompile name)
  cmake_parse_arguments(P "" "REUSE_FROM" "HEADERS;LIBS;OPTIONS" ${ARGN})
  if(NOT SKELDON_PRECOMPILE_HEADERS)
    return()
  endif()
  if(P_REUSE_FROM)
    if(NOT TARGET ${P_REUSE_FROM})
      # The holder compiles one empty file with the users' flags, so its header is valid for
      # every one of them.
      add_library(${P_REUSE_FROM} STATIC ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
      set_target_properties(${P_REUSE_FROM} PROPERTIES UNITY_BUILD OFF)
      target_link_libraries(${P_REUSE_FROM} PRIVATE skeldon_warnings ${P_LIBS})
      target_compile_options(${P_REUSE_FROM} PRIVATE ${P_OPTIONS})
      foreach(header ${SKELDON_STANDARD_HEADERS} ${P_HEADERS})
        target_precompile_headers(${P_REUSE_FROM} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:${header}>")
      endforeach()
    endif()
    target_precompile_headers(${name} REUSE_FROM ${P_REUSE_FROM})
  else()
    foreach(header ${SKELDON_STANDARD_HEADERS} ${P_HEADERS})
      target_precompile_headers(${name} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:${header}>")
    endforeach()
  endif()
endfunction()

# SLOW names a GoogleTest filter of tests that run at the real times of what they test: they get
# the CTest label "slow". LONG names a filter of the full sweeps whose everyday tests play a
# sample (every saved prefix of a game, every seeded game): they get the label "long", which CI
# runs in the normal build only; under the sanitizers they go to no shard but to one CTest test
# "<executable>.long" of that label. TOGETHER names a filter of suites whose SetUpTestSuite
# costs much (a whole game played once for all their tests): each pattern's tests run in one
# process, in the normal build as one CTest test "<executable>.<Suite>" and under the sanitizers
# in one shard, so the set-up runs once instead of once per test or shard. PROPERTIES go to
# every test of the executable. SHARD_COST is the rough seconds a sanitizer shard of it takes:
# CTest starts the costliest tests first, and a fresh clone has no timings of its own yet to
# order them by. PCH_HEADERS are headers that most of the executable's files include: it then
# precompiles its own header with them instead of taking the shared one. TIMEOUT is the seconds
# each CTest test of the normal build may take (default 300, a generous bound: the longest take
# under a minute and a half; a long sweep's tests get three times as much), so that no test can
# hang a run for ever; under the sanitizers each shard has its own bound.
function(skeldon_tests name)
  cmake_parse_arguments(T "" "SLOW;LONG;SHARD_COST;TOGETHER;TIMEOUT" "DIRS;LIBS;PROPERTIES;PCH_HEADERS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set(srcs)
  foreach(d ${T_DIRS})
    file(GLOB found CONFIGURE_DEPENDS ${d}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock skeldon_warnings)
  # Most of a test file's compile time goes into optimising its long test bodies; the code
  # under test keeps the build's own optimisation.
  target_compile_options(${name} PRIVATE ${SKELDON_TEST_OPTIMIZATION})
  # GoogleTest's and GoogleMock's headers take about two seconds of every batch to parse.
  if(T_PCH_HEADERS)
    skeldon_precompile(${name} HEADERS <gtest/gtest.h> <gmock/gmock.h> ${T_PCH_HEADERS})
  else()
    skeldon_precompile(${name} REUSE_FROM skeldon_pch_tests HEADERS <gtest/gtest.h> <gmock/gmock.h>
      LIBS GTest::gtest GTest::gmock OPTIONS ${SKELDON_TEST_OPTIMIZATION})
  endif()
  # Tests run headless however they are started. The variables go in through a launcher:
  # the discovery script splits a list-valued ENVIRONMENT property, which kept only the
  # first variable and made property names of the others. The engine's trace stays off
  # standard output (S3E_QUIET): a test of pages or whole games printed up to a million lines,
  # most of its processor time; the trace hooks the tests read still see every line, and the
  # executable run by hand prints them.
  set(env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null S3E_QUIET=1)
  if(SKELDON_SANITIZE)
    # The leak checker's record of the GL driver's dynamic TLS goes stale and its scan at
    # exit then crashes. Our code is linked statically and has no dynamic TLS, so nothing
    # of ours goes unscanned.
    list(APPEND env ASAN_OPTIONS=intercept_tls_get_addr=0 ${SKELDON_UBSAN_OPTIONS})
  endif()
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "/usr/bin/env;${env}")
  set(props PROPERTIES TIMEOUT ${T_TIMEOUT} ${T_PROPERTIES})
  if(SKELDON_SANITIZE)
    skeldon_gtest_shards(${name} TABLE ${SKELDON_SANITIZE_COSTS} SECONDS ${SKELDON_SANITIZE_SHARD_SECONDS}
      MAX ${SKELDON_SANITIZE_TEST_SHARDS} COST ${T_SHARD_COST} TOGETHER "${T_TOGETHER}" LONG "${T_LONG}"
      ENVIRONMENT ${env} PROPERTIES ${T_PROPERTIES})
    return()
  endif()
  set(apart ${T_SLOW} ${T_LONG} ${T_TOGETHER})
  list(JOIN apart ":" apart)
  if(SKELDON_TEST_SHARDS)
    # The quick tests run in shards; the slow, long and together ones as below.
    skeldon_gtest_shards(${name} TABLE ${SKELDON_TEST_COSTS} SECONDS ${SKELDON_TEST_SHARD_SECONDS}
      MAX ${SKELDON_TEST_MAX_SHARDS} TIMEOUT ${T_TIMEOUT} LEAVE "${apart}" ENVIRONMENT ${env} PROPERTIES ${T_PROPERTIES})
  elseif(apart)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "-${apart}" ${props})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 ${props})
  endif()
  if(T_SLOW)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "${T_SLOW}"
      PROPERTIES LABELS slow TIMEOUT ${T_TIMEOUT} ${T_PROPERTIES})
  endif()
  if(T_LONG)
    math(EXPR long_timeout "3 * ${T_TIMEOUT}")
    # A fresh clone has no test times of its own: COST starts these early, beside the shards,
    # instead of last.
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "${T_LONG}"
      PROPERTIES LABELS long TIMEOUT ${long_timeout} COST 20 ${T_PROPERTIES})
  endif()
  string(REPLACE ":" ";" together "${T_TOGETHER}")
  foreach(pattern ${together})
    string(REGEX REPLACE "\\.\\*$" "" suite "${pattern}")
    add_test(NAME ${name}.${suite} COMMAND ${name} --gtest_filter=${pattern})
    set_tests_properties(${name}.${suite} PROPERTIES TIMEOUT ${T_TIMEOUT} COST 20 ${T_PROPERTIES})
  endforeach()
endfunction()

# A process takes about a tenth of a second of processor time to start under the sanitizers
# and a fortieth in the normal build, minutes over one process per test: a GoogleTest
# executable runs as a few CTest tests NAME.shardN, each a share of its tests, every test
# still run. The shares are dealt by each test's cost in a run of that build (TABLE:
# tests/sanitizer-costs.tsv, tests/test-costs.tsv; cmake/gtest_shard.py), so the shards take
# about equally long; an executable gets as many shards as keep each near SECONDS, at most
# MAX, and CTest starts the costliest shards first. A shard may take three times its planned
# seconds, at least TIMEOUT (300), before CTest ends it. LEAVE names a filter of tests the
# caller registers itself; LONG one of tests that run apart in one CTest test NAME.long.
set(SKELDON_SANITIZE_COSTS ${PROJECT_SOURCE_DIR}/tests/sanitizer-costs.tsv)
set(SKELDON_TEST_COSTS ${PROJECT_SOURCE_DIR}/tests/test-costs.tsv)
set(SKELDON_SHARD_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/gtest_shard.py)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${SKELDON_SANITIZE_COSTS}
  ${SKELDON_TEST_COSTS})
function(skeldon_gtest_shards name)
  cmake_parse_arguments(S "" "TABLE;SECONDS;MAX;COST;TOGETHER;LONG;LEAVE;TIMEOUT" "ENVIRONMENT;PROPERTIES" ${ARGN})
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  execute_process(COMMAND ${Python3_EXECUTABLE} ${SKELDON_SHARD_SCRIPT} plan --costs ${S_TABLE}
      --shard-seconds ${S_SECONDS} --max-shards ${S_MAX} ${name}
    OUTPUT_VARIABLE plan OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  string(REPLACE " " ";" plan "${plan}")
  list(GET plan 1 shards)
  list(GET plan 2 cost)
  # An executable the table does not know yet takes the rough cost it was given.
  if(cost EQUAL 0 AND S_COST)
    set(cost ${S_COST})
  endif()
  if(NOT S_TIMEOUT)
    set(S_TIMEOUT 300)
  endif()
  math(EXPR timeout "3 * ${cost}")
  if(timeout LESS S_TIMEOUT)
    set(timeout ${S_TIMEOUT})
  endif()
  set(together)
  if(S_TOGETHER)
    set(together --together ${S_TOGETHER})
  endif()
  set(leave ${S_LEAVE} ${S_LONG})
  if(leave)
    list(JOIN leave ":" leave)
    set(leave --leave ${leave})
  endif()
  if(S_LONG)
    add_test(NAME ${name}.long COMMAND ${name} --gtest_filter=${S_LONG})
    set_tests_properties(${name}.long PROPERTIES ENVIRONMENT "${S_ENVIRONMENT}" ${S_PROPERTIES})
    set_tests_properties(${name}.long PROPERTIES LABELS long TIMEOUT 3600)
  endif()
  math(EXPR last "${shards} - 1")
  foreach(shard RANGE ${last})
    add_test(NAME ${name}.shard${shard} COMMAND ${Python3_EXECUTABLE} ${SKELDON_SHARD_SCRIPT} run
      --costs ${S_TABLE} --executable ${name} --shards ${shards} --index ${shard} ${together} ${leave}
      --record ${CMAKE_BINARY_DIR}/shard-times/${name}.shard${shard}.xml -- $<TARGET_FILE:${name}>)
    set_tests_properties(${name}.shard${shard} PROPERTIES ENVIRONMENT "${S_ENVIRONMENT}" TIMEOUT ${timeout}
      ${S_PROPERTIES})
    if(NOT cost EQUAL 0)
      set_tests_properties(${name}.shard${shard} PROPERTIES COST ${cost})
    endif()
  endforeach()
endfunction()
