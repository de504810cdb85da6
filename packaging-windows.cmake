# The Windows downloads: a ZIP and an installer of Ombrix-Metric.exe,
# statically linked with Qt and the compiler's runtime so that it starts with
# nothing beside it, the licences of what it carries, and what Qt's LGPL asks
# of a static link: the program's own object files, to link again with
# another Qt. The program, the uninstaller and the installer are signed
# (dist/windows/sign.sh, its settings there), and the same commit gives the
# same files wherever it is built: no build paths or link time in the
# program, and the files packed in order with the last commit's date
# (dist/windows/make-download.sh).

# No build paths in the program or its objects, and no link time.
foreach(target Ombrix-Metric windows calc resources resources_resources_1 resources_resources_2)
    if(TARGET ${target})
        target_compile_options(${target} PRIVATE
            -ffile-prefix-map=${PROJECT_SOURCE_DIR}/= -ffile-prefix-map=${PROJECT_BINARY_DIR}/=)
    endif()
endforeach()
target_link_options(Ombrix-Metric PRIVATE -Wl,--no-insert-timestamp)

# The last commit's date, which build.sh keeps in the build folder (and a
# build without it takes from git once).
set(OMBRIX_SOURCE_DATE_FILE ${CMAKE_BINARY_DIR}/source-date-epoch)
if(NOT EXISTS ${OMBRIX_SOURCE_DATE_FILE})
    execute_process(COMMAND git -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
        OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE no_git ERROR_QUIET)
    if(no_git OR epoch STREQUAL "")
        set(epoch 0)
    endif()
    file(WRITE ${OMBRIX_SOURCE_DATE_FILE} "${epoch}\n")
endif()

# The program as packed: stripped (unsigned/Ombrix-Metric.exe), then signed
# (signed/Ombrix-Metric.exe). It is signed again when the signing key or the
# time-stamp server changes (signing/identity).
set(sign sh ${PROJECT_SOURCE_DIR}/dist/windows/sign.sh)
set(sign_env ${CMAKE_COMMAND} -E env OMBRIX_SIGN_THROWAWAY_DIR=${CMAKE_BINARY_DIR}/signing)
set(OMBRIX_UNSIGNED_PROGRAM ${CMAKE_BINARY_DIR}/unsigned/Ombrix-Metric.exe)
set(OMBRIX_SIGNED_PROGRAM ${CMAKE_BINARY_DIR}/signed/Ombrix-Metric.exe)
set(signing_identity ${CMAKE_BINARY_DIR}/signing/identity)
add_custom_target(signing_identity
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/signing
    COMMAND ${sign_env} ${sign} --identity ${signing_identity}
    BYPRODUCTS ${signing_identity}
    COMMENT "Checking the signing key"
    VERBATIM)
add_custom_command(OUTPUT ${OMBRIX_UNSIGNED_PROGRAM}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/unsigned
    COMMAND ${CMAKE_STRIP} -o ${OMBRIX_UNSIGNED_PROGRAM} $<TARGET_FILE:Ombrix-Metric>
    DEPENDS Ombrix-Metric
    VERBATIM)
add_custom_command(OUTPUT ${OMBRIX_SIGNED_PROGRAM}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/signed
    COMMAND ${CMAKE_COMMAND} -E copy ${OMBRIX_UNSIGNED_PROGRAM} ${OMBRIX_SIGNED_PROGRAM}.new
    COMMAND ${sign_env} ${sign} ${OMBRIX_SIGNED_PROGRAM}.new ${PROJECT_NAME} ${PROJECT_HOMEPAGE_URL}
    COMMAND ${CMAKE_COMMAND} -E rename ${OMBRIX_SIGNED_PROGRAM}.new ${OMBRIX_SIGNED_PROGRAM}
    DEPENDS ${OMBRIX_UNSIGNED_PROGRAM} ${signing_identity} ${PROJECT_SOURCE_DIR}/dist/windows/sign.sh
    COMMENT "Signing Ombrix-Metric.exe"
    VERBATIM)
add_custom_target(signed_program ALL DEPENDS ${OMBRIX_SIGNED_PROGRAM})
add_dependencies(signed_program signing_identity)
install(PROGRAMS ${OMBRIX_SIGNED_PROGRAM} DESTINATION .)

set(licence_dir ${CMAKE_CURRENT_BINARY_DIR}/licences)
file(MAKE_DIRECTORY ${licence_dir})
foreach(entry
        "Qt.txt|/usr/share/doc/libqt6core6/copyright"
        "MinGW-w64 runtime.txt|/usr/share/doc/mingw-w64-x86-64-dev/copyright"
        "GCC runtime.txt|/usr/share/doc/gcc-mingw-w64-base/copyright"
        "LGPL-3.txt|/usr/share/common-licenses/LGPL-3"
        "GPL-3.txt|/usr/share/common-licenses/GPL-3"
        "Tahoma (Wine).txt|/usr/share/doc/fonts-wine/copyright"
        "LGPL-2.1.txt|/usr/share/common-licenses/LGPL-2.1"
        "Liberation fonts.txt|/usr/share/doc/fonts-liberation/copyright"
        "GPL-2.txt|/usr/share/common-licenses/GPL-2"
        "Fonts.txt|${PROJECT_SOURCE_DIR}/resources/fonts/README"
        "rename_font.py|${PROJECT_SOURCE_DIR}/resources/fonts/rename_font.py")
    string(REPLACE "|" ";" pair "${entry}")
    list(GET pair 0 name)
    list(GET pair 1 source)
    # A licence the program owes is never left out: the build stops.
    if(NOT EXISTS ${source})
        message(FATAL_ERROR "${source} is missing, and the Windows program must carry it as "
            "licences/${name}: install the package that has it")
    endif()
    configure_file(${source} "${licence_dir}/${name}" COPYONLY)
endforeach()
install(DIRECTORY ${licence_dir}/ DESTINATION licences)
install(FILES ${PROJECT_SOURCE_DIR}/dist/windows/README.txt DESTINATION .)
# The release notes, CHANGELOG.md's, as Windows text.
find_program(OMBRIX_PYTHON python3 HINTS /usr/bin REQUIRED)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/dist/release_notes.py)
execute_process(COMMAND ${OMBRIX_PYTHON} ${PROJECT_SOURCE_DIR}/dist/release_notes.py
        ${PROJECT_SOURCE_DIR}/CHANGELOG.md text
    OUTPUT_FILE ${CMAKE_CURRENT_BINARY_DIR}/CHANGES.txt COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/CHANGES.txt DESTINATION .)

# The program's own code as object files and libraries, with the command
# that links them again (see dist/windows/relink.txt).
install(FILES $<TARGET_OBJECTS:Ombrix-Metric> DESTINATION relink/objects)
# The compiled-in images, icon and fonts: qt_add_resources keeps them in
# object libraries of their own beside the resources library.
foreach(target resources_resources_1 resources_resources_2)
    if(TARGET ${target})
        install(FILES $<TARGET_OBJECTS:${target}> DESTINATION relink/objects)
    endif()
endforeach()
install(FILES $<TARGET_FILE:windows> $<TARGET_FILE:calc> $<TARGET_FILE:resources>
    DESTINATION relink/objects)
install(FILES ${PROJECT_SOURCE_DIR}/dist/windows/relink.txt DESTINATION relink)

# The downloads (dist/windows/make-download.sh): the ZIP, and the installer,
# 64-bit, per machine, silent with /S (dist/windows/installer.nsi.in). Built
# with the program, so that the tests can run them under Wine.
find_program(OMBRIX_MAKENSIS makensis REQUIRED)
find_program(OMBRIX_OSSLSIGNCODE osslsigncode REQUIRED)
# The main window's title, which the installer closes a running program by.
file(STRINGS ${PROJECT_SOURCE_DIR}/windows/main_window.ui title_line
    REGEX "name=\"windowTitle\"" LIMIT_COUNT 1)
string(REGEX REPLACE ".*<string>(.*)</string>.*" "\\1" OMBRIX_MAIN_WINDOW_TITLE "${title_line}")
if(OMBRIX_MAIN_WINDOW_TITLE STREQUAL "" OR OMBRIX_MAIN_WINDOW_TITLE MATCHES "[<>\"]")
    message(FATAL_ERROR "cannot read the main window's title from windows/main_window.ui: ${title_line}")
endif()
configure_file(${PROJECT_SOURCE_DIR}/dist/windows/installer.nsi.in installer.nsi @ONLY)

set(download_name Ombrix-Metric-${PROJECT_VERSION}-windows-x64)
set(OMBRIX_INSTALLER ${CMAKE_BINARY_DIR}/${download_name}.exe)
set(OMBRIX_ZIP ${CMAKE_BINARY_DIR}/${download_name}.zip)
set(make_download sh ${PROJECT_SOURCE_DIR}/dist/windows/make-download.sh)
set(download_depends Ombrix-Metric windows calc resources ${OMBRIX_SIGNED_PROGRAM} ${OMBRIX_SOURCE_DATE_FILE}
    ${CMAKE_BINARY_DIR}/installer.nsi ${PROJECT_SOURCE_DIR}/dist/windows/make-download.sh
    ${PROJECT_SOURCE_DIR}/dist/windows/README.txt ${PROJECT_SOURCE_DIR}/dist/windows/relink.txt
    ${CMAKE_CURRENT_BINARY_DIR}/CHANGES.txt)
add_custom_command(OUTPUT ${OMBRIX_ZIP}
    COMMAND ${make_download} zip ${CMAKE_BINARY_DIR} ${OMBRIX_ZIP}
    DEPENDS ${download_depends}
    COMMENT "Making the Windows ZIP"
    VERBATIM)
add_custom_command(OUTPUT ${OMBRIX_INSTALLER}
    COMMAND ${sign_env} ${make_download} installer ${CMAKE_BINARY_DIR} ${OMBRIX_INSTALLER}
    DEPENDS ${download_depends} ${signing_identity} ${PROJECT_SOURCE_DIR}/dist/windows/sign.sh
    COMMENT "Making the Windows installer"
    VERBATIM)
add_custom_target(installer ALL DEPENDS ${OMBRIX_INSTALLER} ${OMBRIX_ZIP})
add_dependencies(installer signed_program)

# The same downloads unsigned, for the reproducibility check
# (tools/windows/reproducible-check.sh), which compares them between builds.
set(unsigned_dir ${CMAKE_BINARY_DIR}/unsigned)
add_custom_command(OUTPUT ${unsigned_dir}/${download_name}.zip ${unsigned_dir}/${download_name}.exe
    COMMAND ${make_download} zip ${CMAKE_BINARY_DIR} ${unsigned_dir}/${download_name}.zip ${OMBRIX_UNSIGNED_PROGRAM}
    COMMAND ${make_download} installer ${CMAKE_BINARY_DIR} ${unsigned_dir}/${download_name}.exe
        ${OMBRIX_UNSIGNED_PROGRAM}
    DEPENDS ${download_depends} ${OMBRIX_UNSIGNED_PROGRAM}
    COMMENT "Making the Windows downloads unsigned"
    VERBATIM)
add_custom_target(unsigned_downloads DEPENDS ${unsigned_dir}/${download_name}.zip ${unsigned_dir}/${download_name}.exe)
