# Helpers shared by every folder.

# The Wine prefix in which the tests run: set-up makes it and registers the stand-in modellers there. The checked
# build shares the prefix of the default build.
set(QPE_WINE_PREFIX "${PROJECT_SOURCE_DIR}/build/wine" CACHE PATH "Wine prefix in which CTest runs the tests")

# qpe_headers(TARGET [HEADERS header...]): TARGET shows the headers of the current folder of src/ (all of them, or the
# ones named) to itself and to whatever links it, under the folder's path ("export/base/options.h"), and nothing else
# of src/. Each target has an include root of its own in the build folder that holds links to those headers alone, so
# a file that includes a header of a library its target does not link fails to compile.
function(qpe_headers target)
    cmake_parse_arguments(arg "" "" "HEADERS" ${ARGN})
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
    if(NOT arg_HEADERS)
        file(GLOB arg_HEADERS CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    endif()
    set(root ${PROJECT_BINARY_DIR}/layers/${target})
    file(REMOVE_RECURSE ${root})
    file(MAKE_DIRECTORY ${root}/${folder})
    foreach(header IN LISTS arg_HEADERS)
        file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${header} ${root}/${folder}/${header} SYMBOLIC)
    endforeach()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL INTERFACE_LIBRARY)
        target_include_directories(${target} INTERFACE ${root})
    else()
        target_include_directories(${target} PUBLIC ${root})
    endif()
endfunction()

# qpe_wine_environment(TEST...): what a test needs to run under Wine, so that CTest alone runs it as test.sh does.
# A Wine variable exported in the caller's shell does not reach the test. Wine maps file names to the Unix locale's
# encoding, so without a UTF-8 locale a file of a non-ASCII name cannot be made: the tests run in one.
function(qpe_wine_environment)
    set_tests_properties(${ARGN} PROPERTIES ENVIRONMENT
        "WINEPREFIX=${QPE_WINE_PREFIX};WINEARCH=win64;WINEDEBUG=-all;WINEDLLOVERRIDES=mscoree,mshtml=;LC_ALL=C.UTF-8")
endfunction()

# qpe_test(NAME SOURCES... LIBS libs...): a GoogleTest program run under Wine by CTest, one process per program.
function(qpe_test name)
    cmake_parse_arguments(arg "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${arg_SOURCES} ${arg_UNPARSED_ARGUMENTS})
    target_link_libraries(${name} PRIVATE ${arg_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name} PROPERTIES TIMEOUT 600)
    qpe_wine_environment(${name})
endfunction()
