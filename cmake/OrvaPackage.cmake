# What the Debian package holds besides the programs and the desktop files: a man page for each
# program made from its own --help by help2man, the icon at the usual hicolor sizes, bash
# completion; and the package itself (cpack -G DEB in the build folder; scripts/package.sh).
include(GNUInstallDirs)
find_program(HELP2MAN help2man REQUIRED)
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(GZIP gzip REQUIRED)

set(orva_man_name_orva "view, edit and convert KX game models")
set(orva_man_name_orva-convert "convert KX game models between formats")
set(orva_man_name_orva-render "draw KX game models into pictures and thumbnails without a display")
set(orva_man_pages)
foreach(program orva orva-convert orva-render)
  set(page ${PROJECT_BINARY_DIR}/man/${program}.1.gz)
  # Without a display: orva and orva-render read their arguments before they need one.
  add_custom_command(OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY ${HELP2MAN} --no-info --no-discard-stderr
            --section=1 "--name=${orva_man_name_${program}}" --output=${PROJECT_BINARY_DIR}/man/${program}.1 $<TARGET_FILE:${program}>
    COMMAND ${GZIP} -9nf ${PROJECT_BINARY_DIR}/man/${program}.1
    DEPENDS ${program} VERBATIM)
  list(APPEND orva_man_pages ${page})
endforeach()

set(orva_icons)
foreach(size 16 22 24 32 48 64 128 256)
  set(icon ${PROJECT_BINARY_DIR}/icons/${size}x${size}/orva.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/icons/${size}x${size}
    COMMAND ${RSVG_CONVERT} --width=${size} --height=${size} --output=${icon} ${PROJECT_SOURCE_DIR}/data/desktop/orva.svg
    DEPENDS ${PROJECT_SOURCE_DIR}/data/desktop/orva.svg VERBATIM)
  list(APPEND orva_icons ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

add_custom_target(orva_package_files ALL DEPENDS ${orva_man_pages} ${orva_icons})
install(FILES ${orva_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/data/completion/orva-convert ${PROJECT_SOURCE_DIR}/data/completion/orva-render
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orva)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "ORVA developers <orva@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "ORVA opens PIE, KXM, OBJ, 3DS and glTF models, shows them with their textures, team colour and normal map, edits and converts them (orva-convert) and draws them into pictures and file-manager thumbnails without a display (orva-render).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Mesa's EGL is loaded at run time through libEGL, which dpkg-shlibdeps cannot see.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libegl-mesa0, libgl1-mesa-dri")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, desktop-file-utils")
set(CPACK_STRIP_FILES ON)
include(CPack)
