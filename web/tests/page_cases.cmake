# Included by CTest before it runs (the TEST_INCLUDE_FILES of web/): one
# test for each of the page's cases, in each browser, behind each server,
# as the runner lists them (page_test.mjs --list), each with its own time
# limit: the case's own and a minute for the browser and the server to start
# and end. A failing case fails as a test of its own name:
#   web/chromium/ResetPutsTheStartValuesBack        behind the test server
#   web/chromium/nginx/ResetPutsTheStartValuesBack  behind nginx
# Set by web/CMakeLists.txt: node, runner, build_dir, results, python and
# environment (the tests' own home, cmake/test_environment.cmake).
foreach(browser chromium firefox webkit)
    execute_process(COMMAND ${node} ${runner} --list ${browser}
        OUTPUT_VARIABLE listed ERROR_VARIABLE why RESULT_VARIABLE failed)
    string(REGEX REPLACE "\n$" "" listed "${listed}")
    string(REPLACE "\n" ";" listed "${listed}")
    foreach(server node nginx)
        set(prefix web/${browser})
        if(server STREQUAL "nginx")
            set(prefix web/${browser}/nginx)
        endif()
        if(failed)
            # The runner cannot list its cases (its npm packages missing,
            # say): the whole run is the test, and fails saying why.
            message(WARNING "${runner} --list ${browser}: ${why}")
            add_test(${prefix} ${node} ${runner} ${browser} ${build_dir} ${results})
            set_tests_properties(${prefix} PROPERTIES
                ENVIRONMENT "${environment};OMBRIX_PYTHON=${python};OMBRIX_SERVER=${server}")
            continue()
        endif()
        foreach(line IN LISTS listed)
            string(REPLACE " " ";" line "${line}")
            list(GET line 0 name)
            list(GET line 1 seconds)
            math(EXPR timeout "${seconds} + 60")
            add_test(${prefix}/${name} ${node} ${runner} ${browser} ${build_dir} ${results} ${name})
            set_tests_properties(${prefix}/${name} PROPERTIES TIMEOUT ${timeout}
                ENVIRONMENT "${environment};OMBRIX_PYTHON=${python};OMBRIX_SERVER=${server}")
        endforeach()
    endforeach()
endforeach()
