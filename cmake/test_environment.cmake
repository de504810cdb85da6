# The tests run with a home of their own in the build folder, its XDG
# folders and a private runtime folder: what the desktop's programs keep
# (dconf's database, openbox's log, the accessibility bus's folder, Qt's
# runtime folder, the browsers' caches) stays in the build, not in the home
# of whoever runs the tests.
#   ombrix_isolate_tests()   gives it to every add_test of the calling folder,
#                            before the test's own settings, which win
#   ombrix_discovered_tests_environment(LIST [VAR=VALUE...])
#                            the same for the tests gtest_discover_tests lists
set(OMBRIX_TEST_HOME ${CMAKE_BINARY_DIR}/test-home)
# The cache of whoever configured the build, where the tests that run in
# Debian chroots keep them (OMBRIX_CACHE in their environment): the tests'
# own home would make them anew on every run.
execute_process(COMMAND sh ${PROJECT_SOURCE_DIR}/tools/cache-folder.sh
    OUTPUT_VARIABLE OMBRIX_CACHE_FOLDER OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
# Qt refuses a runtime folder that others may read.
file(MAKE_DIRECTORY ${OMBRIX_TEST_HOME}/runtime)
file(CHMOD ${OMBRIX_TEST_HOME}/runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(OMBRIX_TEST_ENVIRONMENT
    HOME=${OMBRIX_TEST_HOME}
    XDG_CONFIG_HOME=${OMBRIX_TEST_HOME}/.config
    XDG_CACHE_HOME=${OMBRIX_TEST_HOME}/.cache
    XDG_DATA_HOME=${OMBRIX_TEST_HOME}/.local/share
    XDG_STATE_HOME=${OMBRIX_TEST_HOME}/.local/state
    XDG_RUNTIME_DIR=${OMBRIX_TEST_HOME}/runtime)

function(ombrix_isolate_tests)
    get_property(tests DIRECTORY PROPERTY TESTS)
    foreach(test IN LISTS tests)
        get_test_property(${test} ENVIRONMENT own)
        set(environment ${OMBRIX_TEST_ENVIRONMENT})
        if(own)
            list(APPEND environment ${own})
        endif()
        set_tests_properties(${test} PROPERTIES ENVIRONMENT "${environment}")
    endforeach()
endfunction()

# The same for the tests gtest_discover_tests finds when CTest starts, listed
# in LIST (its TEST_LIST), with their own settings after it. Its PROPERTIES
# cannot carry them: it hands each item of a list on as a value of its own,
# so that of "A=1;B=2" only A=1 would reach the test. This sets them from a
# file CTest reads after the list is made.
function(ombrix_discovered_tests_environment list)
    set(file ${CMAKE_CURRENT_BINARY_DIR}/${list}_environment.cmake)
    set(environment ${OMBRIX_TEST_ENVIRONMENT} ${ARGN})
    file(WRITE ${file} "foreach(test IN LISTS ${list})\n"
        "    set_tests_properties(\"\${test}\" PROPERTIES ENVIRONMENT [==[${environment}]==])\n"
        "endforeach()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
endfunction()
