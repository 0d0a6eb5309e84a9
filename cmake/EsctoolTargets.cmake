# esctool_compile_in_units(<target> <files per unit> <sources...>): the
# target's C++ sources compile as units of up to <files per unit> files (0:
# all of them), each a generated file that includes them: the toolkit's, the
# platform's and the test framework's headers are parsed, and the inline
# functions they hold compiled (and, in the sanitizer builds, instrumented),
# once per unit instead of once per file. So a helper kept in an anonymous
# namespace must have a name no other file of its target uses. Includes are
# relative to the source root, so a unit is the same in every clone and
# ccache shares its object between them. C sources compile on their own.
function(esctool_compile_in_units target per_unit)
  set(cxx_sources ${ARGN})
  list(FILTER cxx_sources INCLUDE REGEX "\\.cpp$")
  set(other_sources ${ARGN})
  list(FILTER other_sources EXCLUDE REGEX "\\.cpp$")
  target_sources(${target} PRIVATE ${other_sources})
  list(LENGTH cxx_sources left)
  if(left LESS 2 OR per_unit EQUAL 1)
    target_sources(${target} PRIVATE ${cxx_sources})
    return()
  endif()
  if(per_unit EQUAL 0)
    set(per_unit ${left})
  endif()
  set(unit_index 0)
  set(in_unit 0)
  foreach(source IN LISTS cxx_sources)
    if(in_unit EQUAL 0)
      set(text "// Generated: sources of ${target}, compiled as one unit.\n")
    endif()
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${path})
    string(APPEND text "#include \"${path}\"\n")
    math(EXPR in_unit "${in_unit} + 1")
    math(EXPR left "${left} - 1")
    if(in_unit EQUAL per_unit OR left EQUAL 0)
      set(unit ${CMAKE_CURRENT_BINARY_DIR}/${target}_unit_${unit_index}.cpp)
      file(CONFIGURE OUTPUT ${unit} CONTENT "${text}")
      target_sources(${target} PRIVATE ${unit})
      math(EXPR unit_index "${unit_index} + 1")
      set(in_unit 0)
    endif()
  endforeach()
  # GCC counts the files a unit includes as headers, and so flags the types
  # they keep in anonymous namespaces when a class of theirs holds one.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
  endif()
endfunction()

# esctool_library(<name> [DEPS <targets...>])
# One library per folder, made of every .cpp and .c in that folder, its
# sources compiled in units of ESCTOOL_UNITY_BATCH files.
# The sanitizer and fuzz builds only run tests: there each library is a
# shared object, so that a test program's link does not copy (and the build
# folder hold) the whole program's instrumented code once per program.
set(ESCTOOL_UNITY_BATCH 16 CACHE STRING "Sources of a library compiled as one unit (0: all of them)")
if(ESCTOOL_SANITIZE OR ESCTOOL_TSAN OR ESCTOOL_FUZZ)
  set(ESCTOOL_LIBRARY_KIND SHARED)
else()
  set(ESCTOOL_LIBRARY_KIND STATIC)
endif()
function(esctool_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  add_library(${name} ${ESCTOOL_LIBRARY_KIND})
  esctool_compile_in_units(${name} ${ESCTOOL_UNITY_BATCH} ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# esctool_test(<name> [LABEL <label>] [TSAN] [PROGRAM] [TIMEOUT <s>] SOURCES <files...>
#              [DEPS <targets...>] [ENVIRONMENT <name=value...>])
# A GoogleTest executable registered with CTest under one label
# (unit, display, readers, sim, e2e), linked with the test-support library. TSAN
# also runs it in the ThreadSanitizer build; PROGRAM builds the program folder
# (the executable and the sample databases) before it. RUNS registers one CTest
# entry per GoogleTest filter (<name>_0, <name>_1, ...) instead of one for the
# whole program: a test program that starts the whole program can run it once
# per process, so each of its cases is a run of its own.
# The target <label>_tests builds every test of a label, so that a build
# configuration compiles only the tests it runs.
foreach(label IN ITEMS unit display readers sim tsan e2e)
  add_custom_target(${label}_tests)
endforeach()
# esctool_test_code(<target>): test code compiles without optimization in
# every configuration. It runs for moments, and optimizing it took about a
# third of a test file's compile time, mostly in the test framework's templates.
function(esctool_test_code target)
  target_compile_options(${target} PRIVATE -O0)
endfunction()

# A test's time limits only guard against a hang. Under AddressSanitizer the
# program runs several times slower, and the window tests share the
# machine's cores, so the limits (CTest's and a program run's own) grow by
# ESCTOOL_TEST_TIME_SCALE.
if(ESCTOOL_SANITIZE)
  set(ESCTOOL_TEST_TIME_SCALE 3)
else()
  set(ESCTOOL_TEST_TIME_SCALE 1)
endif()

# A test executable's sources compile in units of up to
# ESCTOOL_TEST_UNIT_FILES files.
set(ESCTOOL_TEST_UNIT_FILES 12 CACHE STRING "Test sources compiled as one unit")

function(esctool_test name)
  cmake_parse_arguments(ARG "TSAN;PROGRAM" "LABEL;TIMEOUT" "SOURCES;DEPS;ENVIRONMENT;RUNS" ${ARGN})
  if(NOT ARG_LABEL)
    set(ARG_LABEL unit)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  add_executable(${name})
  esctool_compile_in_units(${name} ${ESCTOOL_TEST_UNIT_FILES} ${ARG_SOURCES})
  esctool_test_code(${name})
  target_compile_definitions(${name} PRIVATE ESCTOOL_TEST_TIME_SCALE=${ESCTOOL_TEST_TIME_SCALE})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} test_support GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  if(ARG_PROGRAM)
    add_dependencies(${name} esctool sample_databases)
  endif()
  set(labels ${ARG_LABEL})
  if(ARG_TSAN)
    list(APPEND labels tsan)
  endif()
  foreach(label IN LISTS labels)
    if(NOT TARGET ${label}_tests)
      add_custom_target(${label}_tests)
    endif()
    add_dependencies(${label}_tests ${name})
  endforeach()
  if(NOT ARG_RUNS)
    esctool_add_test(${name} ${name} "${labels}" ${ARG_TIMEOUT} "${ARG_ENVIRONMENT}")
    return()
  endif()
  set(run 0)
  foreach(filter IN LISTS ARG_RUNS)
    esctool_add_test(${name}_${run} ${name} "${labels}" ${ARG_TIMEOUT} "${ARG_ENVIRONMENT}" --gtest_filter=${filter})
    math(EXPR run "${run} + 1")
  endforeach()
  # A case that no filter names would never run: this entry lists such
  # cases (indented under their suite) and fails when there is one.
  list(JOIN ARG_RUNS ":" named)
  add_test(NAME ${name}_unnamed COMMAND ${name} --gtest_list_tests --gtest_filter=-${named})
  esctool_test_scratch(environment ${name}_unnamed)
  set_tests_properties(${name}_unnamed PROPERTIES LABELS "${labels}" ENVIRONMENT "${environment}"
                       FAIL_REGULAR_EXPRESSION "\n  [^ ]")
endfunction()

# esctool_test_scratch(<variable> <test>): sets <variable> to the environment
# that gives the CTest entry <test> a scratch folder of its own, made here:
# GoogleTest's TempDir (TEST_TMPDIR), the system's temporary folder (TMPDIR,
# which std::filesystem::temp_directory_path, GLib and mktemp take) and the
# user's data folder below it (XDG_DATA_HOME, where GTK keeps its recent
# files and the web engine its storage, in files named after the program).
# So entries that run at once, of this build or of another clone, never
# share a file. Outside it stay only files that their owners lock or name
# afresh: the desktop libraries' caches (fontconfig's, Mesa's), each X
# server's socket and keymap (named after the display it holds) and
# GoogleTest's capture of a death test's output.
function(esctool_test_scratch variable test)
  set(scratch ${PROJECT_BINARY_DIR}/test-scratch/${test})
  file(MAKE_DIRECTORY ${scratch}/data)
  set(${variable} TEST_TMPDIR=${scratch} TMPDIR=${scratch} XDG_DATA_HOME=${scratch}/data PARENT_SCOPE)
endfunction()

# esctool_add_test(<test> <executable> <labels> <timeout> <environment> [args...]):
# one CTest entry of a GoogleTest executable. Every test sees the pinned fonts
# and leaves its report of the cases it ran and skipped in the build's
# test-reports folder, named after the entry. Each entry has a scratch folder
# of its own (esctool_test_scratch). A test of a window label runs
# on an X server of its own, so window tests run in parallel, and a test of
# real X input has its server to itself. GoogleTest passes a run of no case
# (a filter that selects none after a test was renamed or a model dropped
# from an instantiation, every case switched off); such an entry fails instead.
function(esctool_add_test test executable labels timeout environment)
  set(command $<TARGET_FILE:${executable}> ${ARGN})
  if(labels MATCHES "display|e2e")
    list(PREPEND command ${PROJECT_SOURCE_DIR}/tests/support/with_own_display.sh)
    # Most window tests measure text before their first window, which starts
    # a thread; GTK then leaves the environment alone and would probe OpenGL.
    list(APPEND environment GDK_GL=disable)
  endif()
  math(EXPR timeout "${timeout} * ${ESCTOOL_TEST_TIME_SCALE}")
  add_test(NAME ${test} COMMAND ${command})
  esctool_test_scratch(scratch ${test})
  list(PREPEND environment ${scratch} ESCTOOL_SOURCE_DIR=${PROJECT_SOURCE_DIR} ESCTOOL_BINARY_DIR=${PROJECT_BINARY_DIR}
       FONTCONFIG_FILE=${PROJECT_SOURCE_DIR}/tests/support/fonts.conf
       GTEST_OUTPUT=xml:${PROJECT_BINARY_DIR}/test-reports/${test}.xml)
  set_tests_properties(${test} PROPERTIES LABELS "${labels}" TIMEOUT ${timeout} ENVIRONMENT "${environment}"
                       FAIL_REGULAR_EXPRESSION "\\[==========\\] Running 0 tests from")
endfunction()

# esctool_fuzz(<name> SOURCES <files...> [DEPS <targets...>] [MALLOC_LIMIT_MB <mb>])
# A libFuzzer target, only in the clang fuzz build (ESCTOOL_FUZZ), where every
# library is compiled with coverage and sanitizers, undefined behaviour
# included, each of which ends the run as a failure. It is run for a short,
# bounded time under the fuzz label, and fails when it ran no input; new
# inputs go to a corpus folder, the files it writes for an input to its
# scratch folder (esctool_test_scratch). MALLOC_LIMIT_MB makes a single allocation
# past it a finding, for code that bounds what one input may allocate.
function(esctool_fuzz name)
  if(NOT (ESCTOOL_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang"))
    return()
  endif()
  cmake_parse_arguments(ARG "" "MALLOC_LIMIT_MB" "SOURCES;DEPS" ${ARGN})
  set(limits -rss_limit_mb=2048 -timeout=10)
  if(ARG_MALLOC_LIMIT_MB)
    list(APPEND limits -malloc_limit_mb=${ARG_MALLOC_LIMIT_MB})
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(fuzz_targets ${name})
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)
  file(MAKE_DIRECTORY ${corpus})
  add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/tests/support/fuzz_ran_inputs.sh $<TARGET_FILE:${name}>
           -max_total_time=10 ${limits} ${corpus})
  esctool_test_scratch(environment ${name})
  list(APPEND environment UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ESCTOOL_SOURCE_DIR=${PROJECT_SOURCE_DIR})
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 120 ENVIRONMENT "${environment}")
endfunction()
