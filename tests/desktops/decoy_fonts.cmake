# Decoys: DejaVu Sans, made a quarter wider (its regular face alone has the
# widths of Wine's Tahoma) and renamed to every family the program might
# otherwise take from the system, regular and bold. The desktop and Wine
# tests install them as a user would (their own font folder, or Windows'
# Fonts folder) and the windows must look the same. Gives decoy_dir.
set(decoy_dir ${CMAKE_CURRENT_BINARY_DIR}/decoy-fonts)
set(decoy_files)
foreach(family "Tahoma" "Arial" "MS Sans Serif" "Liberation Sans" "Liberation Sans Narrow")
    string(REPLACE " " "" stem "${family}")
    foreach(weight "" "-Bold")
        set(source /usr/share/fonts/truetype/dejavu/DejaVuSans${weight}.ttf)
        add_custom_command(OUTPUT ${decoy_dir}/${stem}${weight}.ttf
            COMMAND ${CMAKE_COMMAND} -E make_directory ${decoy_dir}
            COMMAND ${OMBRIX_FONT_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/make_decoy_font.py
                ${source} ${decoy_dir}/${stem}${weight}.ttf ${family}
            DEPENDS ${source} ${CMAKE_CURRENT_LIST_DIR}/make_decoy_font.py
                ${PROJECT_SOURCE_DIR}/resources/fonts/rename_font.py
            VERBATIM)
        list(APPEND decoy_files ${decoy_dir}/${stem}${weight}.ttf)
    endforeach()
endforeach()
add_custom_target(decoy_fonts ALL DEPENDS ${decoy_files})
