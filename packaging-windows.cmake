# The Windows package: Ombrix-Metric.exe, statically linked with Qt and the
# compiler's runtime so that it starts with nothing beside it, the licences of
# what it carries, and what Qt's LGPL asks of a static link: the program's own
# object files, to link again with another Qt. 'cpack' in the build folder
# makes a ZIP and, with Debian's nsis, an installer.
install(TARGETS Ombrix-Metric RUNTIME DESTINATION .)

set(licence_dir ${CMAKE_CURRENT_BINARY_DIR}/licences)
file(MAKE_DIRECTORY ${licence_dir})
foreach(entry
        "Qt.txt|/usr/share/doc/libqt6core6/copyright"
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
    if(EXISTS ${source})
        configure_file(${source} "${licence_dir}/${name}" COPYONLY)
    endif()
endforeach()
install(DIRECTORY ${licence_dir}/ DESTINATION licences)
install(FILES ${PROJECT_SOURCE_DIR}/dist/windows/README.txt DESTINATION .)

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

set(CPACK_PACKAGE_NAME "Ombrix-Metric")
set(CPACK_PACKAGE_VENDOR "Kestrova")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_FILE_NAME "Ombrix-Metric-${PROJECT_VERSION}-windows-x64")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Ombrix-Metric")
set(CPACK_PACKAGE_EXECUTABLES "Ombrix-Metric;Ombrix-Metric")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR ZIP)
include(CPack)

# The installer: 64-bit, per machine, silent with /S (see
# dist/windows/installer.nsi.in). Built with the program, so that the tests
# can run it under Wine.
find_program(OMBRIX_MAKENSIS makensis REQUIRED)
configure_file(${PROJECT_SOURCE_DIR}/dist/windows/installer.nsi.in installer.nsi @ONLY)
set(OMBRIX_INSTALLER ${CMAKE_BINARY_DIR}/Ombrix-Metric-${PROJECT_VERSION}-windows-x64.exe)
add_custom_command(OUTPUT ${OMBRIX_INSTALLER}
    COMMAND sh ${PROJECT_SOURCE_DIR}/dist/windows/make-installer.sh
        ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/installer.nsi ${OMBRIX_INSTALLER}
    DEPENDS Ombrix-Metric windows calc resources
        ${CMAKE_BINARY_DIR}/installer.nsi ${PROJECT_SOURCE_DIR}/dist/windows/make-installer.sh
        ${PROJECT_SOURCE_DIR}/dist/windows/README.txt
    COMMENT "Making the Windows installer"
    VERBATIM)
add_custom_target(installer ALL DEPENDS ${OMBRIX_INSTALLER})
