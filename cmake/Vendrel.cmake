# Shared build settings: warnings, sanitizers and the one-library-per-folder rule.

# GCC's flow-based warnings depend on the optimisation level and the instrumentation: below -O2, or
# with the sanitizers, they report overflows and uninitialised reads that cannot happen. They stay
# warnings in every tree: the tests build in the sanitizer trees, and the program's own tree at -O2,
# built by `make run` alone, must not fail on a report no test build has seen.
set(VENDREL_FLOW_WARNINGS_NOT_ERRORS "")
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(VENDREL_FLOW_WARNINGS_NOT_ERRORS
        -Wno-error=stringop-overflow -Wno-error=stringop-overread -Wno-error=array-bounds
        -Wno-error=maybe-uninitialized -Wno-error=restrict -Wno-error=null-dereference)
endif()

if(SANITIZE)
    add_compile_options(-fsanitize=${SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
    add_link_options(-fsanitize=${SANITIZE})
    # Line tables are all a sanitizer's report needs. Full debug information makes GCC track every
    # variable through the instrumented code, which multiplies the compile time of the large test
    # functions several times over; -O1 takes another third off and still runs the tests briskly.
    add_compile_options(-O1 -g1)
endif()
add_compile_options(${VENDREL_FLOW_WARNINGS_NOT_ERRORS})

# The linker (-fuse-ld=<name>): the trees CI builds link with mold, several times faster than GNU ld.
set(VENDREL_LINKER "" CACHE STRING "Linker the compiler driver uses (bfd, gold, lld, mold); empty: its default")
if(VENDREL_LINKER)
    add_link_options(-fuse-ld=${VENDREL_LINKER})
endif()

# Warnings as errors on our own code only; third-party headers come in as system headers.
function(vendrel_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror)
endfunction()

# The trees that only check the core (sanitizers, fuzzing) compile each library's sources eight at a
# time as one translation unit: a third less compile time, most of it spent in the same headers. The
# window libraries (platform/qt, editor/qt, panels, report) build that way too. So names in a source
# file's anonymous namespace must be unique within its folder, and a class named in a header has no
# field of a type from a source file's anonymous namespace.
option(VENDREL_LIBRARY_UNITY "Compile the libraries' sources a few at a time as one translation unit" OFF)

# The trees CI builds (the sanitizers', the fuzzers') parse the standard library's, Qt's and GoogleTest's
# headers once a target instead of once a unit: each target precompiles those of them its units use
# most (a precompiled header, read before each unit's first line). No header of ours is in them, so a
# source that misses an include of ours still fails there; one that misses a standard, Qt or GoogleTest
# header that the target precompiles fails only in a tree that precompiles nothing, as the program's
# own (`make build`).
option(VENDREL_PCH "Precompile the standard, Qt and GoogleTest headers once a target" OFF)
set(VENDREL_PCH_STD <algorithm> <array> <atomic> <chrono> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib>
    <cstring> <exception> <filesystem> <fstream> <functional> <limits> <map> <memory> <mutex> <optional>
    <set> <span> <sstream> <stdexcept> <string> <string_view> <thread> <unordered_map> <utility> <vector>)
set(VENDREL_PCH_QT <QAction> <QApplication> <QCheckBox> <QComboBox> <QDoubleSpinBox> <QEvent>
    <QFormLayout> <QGridLayout> <QGroupBox> <QGuiApplication> <QHBoxLayout> <QImage> <QKeyEvent> <QLabel>
    <QLineEdit> <QMenu> <QMouseEvent> <QPainter> <QPixmap> <QPlainTextEdit> <QPointer> <QPushButton>
    <QScreen> <QScrollArea> <QScrollBar> <QSignalBlocker> <QStyle> <QTabWidget> <QTimer> <QToolButton>
    <QVBoxLayout> <QWidget>)
set(VENDREL_PCH_TEST <gtest/gtest.h> <gmock/gmock.h>)

# vendrel_precompile(<target> [QT] [TEST] [QTEST]): the target's precompiled headers, where VENDREL_PCH
# is on. QT for a target that sees Qt's widgets, TEST for a test program, QTEST for one linked to QtTest.
function(vendrel_precompile target)
    cmake_parse_arguments(ARG "QT;TEST;QTEST" "" "" ${ARGN})
    if(NOT VENDREL_PCH)
        return()
    endif()
    set(headers ${VENDREL_PCH_STD})
    if(ARG_QT)
        list(APPEND headers ${VENDREL_PCH_QT})
    endif()
    if(ARG_TEST)
        list(APPEND headers ${VENDREL_PCH_TEST})
    endif()
    if(ARG_QTEST)
        list(APPEND headers <QTest>)
    endif()
    target_precompile_headers(${target} PRIVATE ${headers})
    # Should a unit's flags ever differ from the target's in a way GCC's header does not allow, GCC
    # parses the headers itself and says so: slower, never wrong, so no error.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-error=invalid-pch>)
endfunction()

# Whether a list of libraries brings Qt's widgets.
function(vendrel_sees_qt out)
    set(${out} OFF PARENT_SCOPE)
    foreach(lib IN LISTS ARGN)
        if(lib MATCHES "^Qt6::" OR lib MATCHES "^(platform_qt|editor_qt|panels|app_shell)$")
            set(${out} ON PARENT_SCOPE)
        endif()
    endforeach()
endfunction()

# vendrel_library(<name> [DEPS <targets...>])
# Builds every .cpp of the calling folder into the static library <name>. Its public headers sit
# beside the sources and are included from the repository root ("dsp/biquad.h").
function(vendrel_library name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(sources)
        add_library(${name} STATIC ${sources})
        if(VENDREL_LIBRARY_UNITY)
            set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
            set_property(GLOBAL APPEND PROPERTY VENDREL_UNITY_TARGETS ${name})
        endif()
        target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} PUBLIC ${ARG_DEPS})
        vendrel_warnings(${name})
        vendrel_sees_qt(qt ${ARG_DEPS})
        if(qt)
            vendrel_precompile(${name} QT)
        else()
            vendrel_precompile(${name})
        endif()
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    endif()
endfunction()

set(VENDREL_TEST_UNITY_BATCH 8 CACHE STRING "Test files compiled together as one translation unit")
set(VENDREL_TEST_SHARDS 0 CACHE STRING "Processes each test program's tests are run in (0: one a test)")

# The seconds each test took in the tree that runs it in shards, measured on 2 cores, one row a test:
# "<program> <Suite.Name> <seconds>"; the AddressSanitizer tree's in tests/test_times.txt, the
# ThreadSanitizer tree's in tests/test_times_tsan.txt. tools/test_times.py measures them from a ctest
# run of the tree and rewrites its table (tools/test_times.py --run build-asan); rerun it after adding
# or changing heavy tests. A test its table does not name still runs: in the shard that takes every
# test no other shard names (vendrel_test_shards).
if(SANITIZE MATCHES "thread")
    set(VENDREL_TEST_TIMES ${PROJECT_SOURCE_DIR}/tests/test_times_tsan.txt)
else()
    set(VENDREL_TEST_TIMES ${PROJECT_SOURCE_DIR}/tests/test_times.txt)
endif()
if(VENDREL_TEST_SHARDS GREATER 0 OR SANITIZE MATCHES "thread")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VENDREL_TEST_TIMES})
endif()

# vendrel_measured_tests(<program> <out>): the program's tests in the table, longest first, each
# "<1000000000 + milliseconds> <Suite.Name>" (of one width, so that they sort as numbers).
function(vendrel_measured_tests exe out)
    set(measured "")
    if(EXISTS ${VENDREL_TEST_TIMES})
        file(STRINGS ${VENDREL_TEST_TIMES} rows REGEX "^${exe} ")
        foreach(row IN LISTS rows)
            if(NOT row MATCHES "^[^ ]+ ([^ ]+) ([0-9]+)\\.([0-9][0-9][0-9])$")
                message(FATAL_ERROR "${VENDREL_TEST_TIMES}: not '<program> <test> <seconds.000>': ${row}")
            endif()
            math(EXPR key "1000000000 + ${CMAKE_MATCH_2} * 1000 + 1${CMAKE_MATCH_3} - 1000")
            list(APPEND measured "${key} ${CMAKE_MATCH_1}")
        endforeach()
    endif()
    list(SORT measured ORDER DESCENDING)
    set(${out} "${measured}" PARENT_SCOPE)
endfunction()

# vendrel_deal_tests(<shards> <measured>): deals the measured tests (vendrel_measured_tests, longest
# first) into at most <shards> shards, each test to the shard that has the fewest seconds so far.
# Sets in the caller: shards (how many got a test, 0 for none), shard_<i>_tests (the names),
# shard_<i>_seconds (their sum, rounded up), and rest: the shard with the fewest seconds, which takes
# the tests the table does not name as well.
function(vendrel_deal_tests count measured)
    list(LENGTH measured tests)
    if(tests LESS count)
        set(count ${tests})
    endif()
    set(shards ${count} PARENT_SCOPE)
    if(count EQUAL 0)
        return()
    endif()
    math(EXPR last "${count} - 1")
    foreach(shard RANGE ${last})
        set(ms_${shard} 0)
        set(tests_${shard} "")
    endforeach()
    foreach(item IN LISTS measured)
        string(REGEX MATCH "^([0-9]+) (.*)$" item "${item}")
        math(EXPR ms "${CMAKE_MATCH_1} - 1000000000")
        set(least 0)
        foreach(shard RANGE ${last})
            if(ms_${shard} LESS ms_${least})
                set(least ${shard})
            endif()
        endforeach()
        math(EXPR ms_${least} "${ms_${least}} + ${ms}")
        list(APPEND tests_${least} "${CMAKE_MATCH_2}")
    endforeach()
    set(rest 0)
    foreach(shard RANGE ${last})
        if(ms_${shard} LESS ms_${rest})
            set(rest ${shard})
        endif()
        math(EXPR seconds "(${ms_${shard}} + 999) / 1000")
        set(shard_${shard}_seconds ${seconds} PARENT_SCOPE)
        set(shard_${shard}_tests "${tests_${shard}}" PARENT_SCOPE)
    endforeach()
    set(rest ${rest} PARENT_SCOPE)
endfunction()

# vendrel_measured_seconds(<program> <out> [<suite>]): the seconds the table gives the program's
# tests (those of the suites whose names start with <suite>, where given), rounded up; 0 for none.
function(vendrel_measured_seconds exe out)
    vendrel_measured_tests(${exe} measured)
    set(ms 0)
    foreach(item IN LISTS measured)
        if(item MATCHES "^([0-9]+) ${ARGN}")
            math(EXPR ms "${ms} + ${CMAKE_MATCH_1} - 1000000000")
        endif()
    endforeach()
    math(EXPR seconds "(${ms} + 999) / 1000")
    set(${out} ${seconds} PARENT_SCOPE)
endfunction()

# vendrel_test_shards(<name> <program> <count> [EXCLUDE <suites...>] [LABELS <labels...>]
#                     [ENV <VAR=value...>] [UNMEASURED_COST <n>])
# The ctest entries <name>_shard0 .. <name>_shard<count - 1>, a process each, that run the program's
# tests but those of the EXCLUDE suites (suites whose names start so), every test in exactly one:
# a tree whose processes start slowly, as under a sanitizer, starts a few of them instead of one a
# test. Each runs the tests the table of measured times deals it (vendrel_deal_tests), and the one
# with the fewest seconds also every test no other shard names, a new one too. A program the table
# does not know runs in GoogleTest's own shards, every <count>th test in one, each of
# UNMEASURED_COST (default 10). ctest starts the entries of the highest COST, here their seconds,
# first.
function(vendrel_test_shards name exe count)
    cmake_parse_arguments(ARG "" "UNMEASURED_COST" "EXCLUDE;LABELS;ENV" ${ARGN})
    set(props "")
    if(ARG_LABELS)
        set(props LABELS "${ARG_LABELS}")
    endif()
    vendrel_measured_tests(${exe} measured)
    set(excluded "")
    if(ARG_EXCLUDE)
        list(JOIN ARG_EXCLUDE "|" regex)
        list(FILTER measured EXCLUDE REGEX "^[0-9]+ (${regex})")
        list(TRANSFORM ARG_EXCLUDE APPEND "*" OUTPUT_VARIABLE excluded)
    endif()
    vendrel_deal_tests(${count} "${measured}")
    # The flag files of an earlier configure's shards would only mislead a reader.
    file(GLOB stale ${CMAKE_CURRENT_BINARY_DIR}/shards/${name}_shard*.flags)
    if(stale)
        file(REMOVE ${stale})
    endif()
    if(shards EQUAL 0)
        set(cost 10)
        if(ARG_UNMEASURED_COST)
            set(cost ${ARG_UNMEASURED_COST})
        endif()
        set(shard_filter "")
        if(excluded)
            list(JOIN excluded ":" excluded)
            set(shard_filter GTEST_FILTER=-${excluded})
        endif()
        math(EXPR last "${count} - 1")
        foreach(shard RANGE ${last})
            set(shard_env ${ARG_ENV} GTEST_TOTAL_SHARDS=${count} GTEST_SHARD_INDEX=${shard} ${shard_filter})
            add_test(NAME ${name}_shard${shard} COMMAND ${exe})
            set_tests_properties(${name}_shard${shard} PROPERTIES ${props} COST ${cost}
                ENVIRONMENT "${shard_env}")
        endforeach()
        return()
    endif()
    # The filters name hundreds of tests, more than an environment variable should carry: each
    # shard reads its own from a file (GoogleTest's flag file, one flag a line).
    math(EXPR last "${shards} - 1")
    foreach(shard RANGE ${last})
        if(shard EQUAL rest)
            # Every test but those the other shards name and the excluded suites.
            set(names "")
            foreach(other RANGE ${last})
                if(NOT other EQUAL rest)
                    list(APPEND names ${shard_${other}_tests})
                endif()
            endforeach()
            list(APPEND names ${excluded})
            list(JOIN names ":" names)
            set(filter "*-${names}")
        else()
            list(JOIN shard_${shard}_tests ":" filter)
        endif()
        set(flags ${CMAKE_CURRENT_BINARY_DIR}/shards/${name}_shard${shard}.flags)
        file(CONFIGURE OUTPUT ${flags} CONTENT "--gtest_filter=${filter}\n" @ONLY)
        add_test(NAME ${name}_shard${shard} COMMAND ${exe} --gtest_flagfile=${flags})
        set_tests_properties(${name}_shard${shard} PROPERTIES ${props} COST ${shard_${shard}_seconds}
            ENVIRONMENT "${ARG_ENV}")
    endforeach()
endfunction()

# The tests of windows and widgets run with glibc's heap checks, so that a write into a freed block
# (Qt's own code writing into a widget freed under its handler) ends the test instead of passing by
# luck: freed and new blocks are filled with a pattern (MALLOC_PERTURB_), and the checking allocator
# verifies every block it frees or hands out (MALLOC_CHECK_=3). Since glibc 2.34 the checks live in
# libc_malloc_debug.so, which must be preloaded; without it MALLOC_CHECK_ does nothing. A sanitizer
# build brings its own allocator and goes without them.
option(VENDREL_HEAP_CHECKS "Run the window and widget tests with glibc's heap checks" ON)
set(VENDREL_HEAP_CHECK_ENV "")
if(SANITIZE MATCHES "address")
    # AddressSanitizer sees every read and write of freed memory in our code, the message boxes' event
    # loops included. Qt's own code is not instrumented: a freed block is filled and held back from
    # reuse, so that Qt reading it meets the pattern (a crash), not a stale object. Qt, fontconfig and
    # Mesa keep blocks to the end of the process on purpose: no leak report for these tests. New blocks
    # are not filled and a report's stacks are 10 calls deep: a fifth of these tests' time. Memory the
    # allocator has freed stays with the process instead of going back to the system every few
    # seconds, to be faulted in again page by page (a quarter of a window test's time; a test program
    # peaks at about 1.5 GB). Their deadlines are stretched for the slower instrumented code
    # (vendrel_test_wait_scale).
    set(VENDREL_HEAP_CHECK_ENV
        "ASAN_OPTIONS=detect_leaks=0:max_free_fill_size=65536:free_fill_byte=165:max_malloc_fill_size=0:malloc_context_size=10:allocator_release_to_os_interval_ms=-1")
elseif(VENDREL_HEAP_CHECKS AND NOT SANITIZE)
    find_file(VENDREL_MALLOC_DEBUG_LIB libc_malloc_debug.so.0
              PATHS /lib/${CMAKE_LIBRARY_ARCHITECTURE} /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE} NO_DEFAULT_PATH)
    set(VENDREL_HEAP_CHECK_ENV MALLOC_PERTURB_=165)
    if(VENDREL_MALLOC_DEBUG_LIB)
        list(APPEND VENDREL_HEAP_CHECK_ENV MALLOC_CHECK_=3 LD_PRELOAD=${VENDREL_MALLOC_DEBUG_LIB})
    else()
        message(WARNING "libc_malloc_debug.so.0 not found: the window tests run without MALLOC_CHECK_")
    endif()
endif()

# A test's deadlines only bound a failure: a passing test never reaches one. The instrumented trees run
# the program several times slower (ThreadSanitizer most), on machines that run other tests beside:
# every deadline of their tests is stretched by the tree's factor (VENDREL_TEST_WAIT_SCALE, when set,
# still decides: valgrind's run sets it higher).
function(vendrel_test_wait_scale exe)
    if(SANITIZE MATCHES "thread")
        target_compile_definitions(${exe} PRIVATE VENDREL_TEST_WAIT_SCALE_DEFAULT=10)
    else()
        # The program's own tree too: developers run it beside builds that load the machine several
        # times over (a window not shown within 5 s at a load of 40).
        target_compile_definitions(${exe} PRIVATE VENDREL_TEST_WAIT_SCALE_DEFAULT=3)
    endif()
endfunction()

# Window tests whose suites are named after a screen need an X server of that size, which RandR cannot
# give a running Xvfb: FirstStartScreen* the small screen of a first start, 1000 x 700, WideScreen* a
# wide office screen, 1600 x 1000. They run in ctest entries of their own on a server of that size
# (tools/with_xvfb.sh takes it from VENDREL_XVFB_SCREEN), and nowhere else. Each entry: suite=screen.
set(VENDREL_SCREEN_SUITES "FirstStartScreen=1000x700" "WideScreen=1600x1000")

# vendrel_test(<folder> [QT] [SCREEN_SUITES] LIBS <targets...> [LABELS <labels...>]
#              [ENV <VAR=value...>])
# One GoogleTest executable per test folder from its *_test.cpp files; TEST_DATA_DIR points at the
# folder so tests find their committed tables and fixtures. SCREEN_SUITES: the program's suites named
# after a screen run on that screen (above).
function(vendrel_test folder)
    cmake_parse_arguments(ARG "QT;SCREEN_SUITES" "" "LIBS;LABELS;ENV" ${ARGN})
    string(REPLACE "/" "_" exe "test_${folder}")
    file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${folder}/*_test.cpp)
    if(NOT sources)
        return()
    endif()
    add_executable(${exe} ${sources} ${PROJECT_SOURCE_DIR}/tests/platform/core/normal_priority.cpp)
    vendrel_test_wait_scale(${exe})
    # Test files are compiled a few at a time as one translation unit (half the compile time: each
    # of them alone spends most of it in the same GoogleTest, Qt and model headers). So the helpers
    # in a file's anonymous namespace need names no other file of its folder uses.
    # A batch of 1 compiles each file alone: a file that compiles only after its neighbours fails
    # there (`cmake --build <tree> --target check_standalone` parses each alone in a batched tree).
    if(VENDREL_TEST_UNITY_BATCH GREATER 1)
        set_target_properties(${exe} PROPERTIES
            UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VENDREL_TEST_UNITY_BATCH})
        set_property(GLOBAL APPEND PROPERTY VENDREL_UNITY_TARGETS ${exe})
    endif()
    if(ARG_QT)
        set_target_properties(${exe} PROPERTIES AUTOMOC ON)
    endif()
    vendrel_sees_qt(qt ${ARG_LIBS})
    set(pch TEST)
    if(ARG_QT OR qt)
        list(APPEND pch QT)
    endif()
    if("Qt6::Test" IN_LIST ARG_LIBS)
        list(APPEND pch QTEST)
    endif()
    vendrel_precompile(${exe} ${pch})
    target_link_libraries(${exe} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_definitions(${exe} PRIVATE TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/${folder}")
    # Test code needs neither full optimisation nor more debug information than line tables (a
    # failure names its line): variable tracking and -O2 through the long test bodies cost a third
    # of their compile time. The code under test keeps its own flags.
    # A fixture in a file's anonymous namespace stays that file's own when the unity build includes
    # the file into a batch; GCC's subobject-linkage warning takes the included file for a header.
    # In the AddressSanitizer tree the test files compile at -O0: they run uninstrumented beside the
    # program's instrumented code, and optimising their long bodies took half the tree's compile time.
    if(SANITIZE MATCHES "address")
        set(test_optimisation -O0)
    else()
        set(test_optimisation -O1)
    endif()
    target_compile_options(${exe} PRIVATE ${test_optimisation} -g1 $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    # Under AddressSanitizer and UBSan the checks watch the program's code, which the tests call; the
    # tests' own bodies compile without them, at a third of the time (the program's allocations are
    # still the sanitizer's). ThreadSanitizer must see every access, the tests' reads included.
    # A test that depends on the allocator asks VENDREL_ADDRESS_SANITIZED, not the compiler's own
    # __SANITIZE_ADDRESS__, which its uninstrumented file does not see.
    if(SANITIZE AND NOT SANITIZE MATCHES "thread")
        target_compile_options(${exe} PRIVATE -fno-sanitize=all)
    endif()
    if(SANITIZE MATCHES "address")
        target_compile_definitions(${exe} PRIVATE VENDREL_ADDRESS_SANITIZED)
    endif()
    vendrel_warnings(${exe})
    # The ThreadSanitizer build registers only the threaded tests (tests/CMakeLists.txt).
    if(SANITIZE MATCHES "thread")
        return()
    endif()
    set(props "")
    if(ARG_LABELS)
        list(APPEND props LABELS "${ARG_LABELS}")
    endif()
    # Tests of real windows need an X server, where only one window can be the active one: each runs
    # on a server of its own, started for it, so they run side by side.
    if("needs_x11" IN_LIST ARG_LABELS)
        set_target_properties(${exe} PROPERTIES CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/tools/with_xvfb.sh)
    endif()
    set(env ${ARG_ENV})
    if(ARG_QT OR "needs_x11" IN_LIST ARG_LABELS OR "${ARG_ENV}" MATCHES "QT_QPA_PLATFORM")
        list(APPEND env ${VENDREL_HEAP_CHECK_ENV})
    endif()
    # In shards (vendrel_test_shards): a few processes a program instead of one a test.
    if(VENDREL_TEST_SHARDS GREATER 0)
        set(screen_suites "")
        if(ARG_SCREEN_SUITES)
            foreach(entry IN LISTS VENDREL_SCREEN_SUITES)
                string(REPLACE "=" ";" pair "${entry}")
                list(GET pair 0 suite)
                list(GET pair 1 size)
                list(APPEND screen_suites ${suite})
                # Its measured seconds, or those of a few window tests where the table has none.
                vendrel_measured_seconds(${exe} cost ${suite})
                if(cost EQUAL 0)
                    set(cost 10)
                endif()
                set(screen_env ${env} GTEST_FILTER=${suite}* VENDREL_XVFB_SCREEN=${size})
                add_test(NAME ${exe}_${suite} COMMAND ${exe})
                set_tests_properties(${exe}_${suite} PROPERTIES ${props} COST ${cost} ENVIRONMENT "${screen_env}")
            endforeach()
        endif()
        # A shard of a program the table does not know: about ten seconds a window test file, one
        # another.
        list(LENGTH sources cost)
        if("needs_x11" IN_LIST ARG_LABELS)
            math(EXPR cost "${cost} * 10")
        endif()
        vendrel_test_shards(${exe} ${exe} ${VENDREL_TEST_SHARDS} EXCLUDE ${screen_suites} LABELS ${ARG_LABELS}
            ENV ${env} UNMEASURED_COST ${cost})
        return()
    endif()
    gtest_discover_tests(${exe} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
    # The environment is set by a file that ctest reads after the tests are listed: a list given
    # through gtest_discover_tests' PROPERTIES loses all but its first entry.
    if(env OR ARG_SCREEN_SUITES)
        set(env_file ${CMAKE_CURRENT_BINARY_DIR}/${exe}_environment.cmake)
        set(script "foreach(test IN LISTS ${exe}_TESTS)\n    set(screen_env \"${env}\")\n")
        if(ARG_SCREEN_SUITES)
            foreach(entry IN LISTS VENDREL_SCREEN_SUITES)
                string(REPLACE "=" ";" pair "${entry}")
                list(GET pair 0 suite)
                list(GET pair 1 size)
                set(screen_env ${env} VENDREL_XVFB_SCREEN=${size})
                string(APPEND script
                       "    if(\"\${test}\" MATCHES \"^${suite}\")\n"
                       "        set(screen_env \"${screen_env}\")\n"
                       "    endif()\n")
            endforeach()
        endif()
        string(APPEND script
               "    set_tests_properties(\"\${test}\" PROPERTIES ENVIRONMENT \"\${screen_env}\")\n"
               "endforeach()\n")
        file(WRITE ${env_file} "${script}")
        set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${env_file})
    endif()
endfunction()

# vendrel_flags_of(<check> <target>): the object library <check> compiles each of its units alone
# (no unity batch, no moc) with <target>'s include folders, definitions, options and libraries.
function(vendrel_flags_of check target)
    set_target_properties(${check} PROPERTIES UNITY_BUILD OFF AUTOMOC OFF)
    get_target_property(libs ${target} LINK_LIBRARIES)
    if(libs)
        target_link_libraries(${check} PRIVATE ${libs})
    endif()
    foreach(prop INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS)
        get_target_property(values ${target} ${prop})
        if(values)
            set_property(TARGET ${check} APPEND PROPERTY ${prop} ${values})
        endif()
    endforeach()
endfunction()

# vendrel_standalone_check()
# A unity batch compiles a source file after its neighbours, so a file that misses an include of its
# own still compiles there, and breaks the build once a file added elsewhere shifts the batches. The
# target check_standalone parses every source of the unity-built targets alone, with its target's
# flags, and fails on the first one that does not compile by itself. It writes nothing, so it runs
# whole each time it is asked for (never as part of `all`). Call once, after every unity-built target
# is defined, where the imported targets they link to are seen.
function(vendrel_standalone_check)
    add_custom_target(check_standalone)
    get_property(targets GLOBAL PROPERTY VENDREL_UNITY_TARGETS)
    foreach(t IN LISTS targets)
        get_target_property(listed ${t} SOURCES)
        get_target_property(folder ${t} SOURCE_DIR)
        set(sources "")
        foreach(source IN LISTS listed)
            cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${folder})
            list(APPEND sources ${source})
        endforeach()
        list(FILTER sources INCLUDE REGEX "\\.cpp$")
        list(FILTER sources EXCLUDE REGEX "_autogen/")
        if(NOT sources)
            continue()
        endif()
        set(alone ${t}_alone)
        add_library(${alone} OBJECT EXCLUDE_FROM_ALL ${sources})
        vendrel_flags_of(${alone} ${t})
        # A source's own flags (an instruction set, say) are kept in its folder's scope.
        foreach(source IN LISTS sources)
            foreach(prop COMPILE_OPTIONS COMPILE_DEFINITIONS INCLUDE_DIRECTORIES)
                get_source_file_property(values ${source} DIRECTORY ${folder} ${prop})
                if(values)
                    set_source_files_properties(${source} PROPERTIES ${prop} "${values}")
                endif()
            endforeach()
        endforeach()
        # Parsing is all it takes: no code, and no warnings (the build itself checks those).
        target_compile_options(${alone} PRIVATE -fsyntax-only -w)
        add_dependencies(check_standalone ${alone})
    endforeach()
endfunction()

# vendrel_header_check()
# Where VENDREL_HEADER_CHECK is on, every header beside the sources of a unity-built target compiles
# alone, as a unit of its own with the target's flags and precompiled headers (the standard library's,
# Qt's, GoogleTest's), as part of the build: one that misses an include of ours fails there, whatever
# its neighbours in a batch include before it. It costs an eighth of compiling every source alone. Call
# once, after every unity-built target is defined.
option(VENDREL_HEADER_CHECK "Compile every header of the unity-built targets alone, as part of the build" OFF)
function(vendrel_header_check)
    if(NOT VENDREL_HEADER_CHECK)
        return()
    endif()
    get_property(targets GLOBAL PROPERTY VENDREL_UNITY_TARGETS)
    set(taken "")
    foreach(t IN LISTS targets)
        get_target_property(listed ${t} SOURCES)
        get_target_property(folder ${t} SOURCE_DIR)
        set(folders "")
        foreach(source IN LISTS listed)
            cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${folder})
            if(source MATCHES "\\.cpp$" AND NOT source MATCHES "_autogen/")
                cmake_path(GET source PARENT_PATH beside)
                list(APPEND folders ${beside})
            endif()
        endforeach()
        list(REMOVE_DUPLICATES folders)
        set(units "")
        foreach(beside IN LISTS folders)
            file(GLOB headers CONFIGURE_DEPENDS ${beside}/*.h)
            # A header beside the sources of several targets (a test helper every test program
            # compiles) is checked once.
            list(REMOVE_ITEM headers ${taken})
            list(APPEND taken ${headers})
            foreach(header IN LISTS headers)
                file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR} ${header})
                string(MAKE_C_IDENTIFIER ${name} unit)
                set(unit ${CMAKE_CURRENT_BINARY_DIR}/header_check/${unit}.cpp)
                file(CONFIGURE OUTPUT ${unit} CONTENT "#include \"${name}\"\n")
                list(APPEND units ${unit})
            endforeach()
        endforeach()
        if(NOT units)
            continue()
        endif()
        set(check ${t}_headers)
        add_library(${check} OBJECT ${units})
        vendrel_flags_of(${check} ${t})
        # Whether it compiles is the question; the target's own units check the warnings.
        target_compile_options(${check} PRIVATE -w)
        get_target_property(precompiled ${t} PRECOMPILE_HEADERS)
        if(precompiled)
            target_precompile_headers(${check} REUSE_FROM ${t})
        endif()
    endforeach()
endfunction()
