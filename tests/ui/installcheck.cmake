# Installs the build into a fresh prefix and checks that the desktop files arrived and that
# the MIME database accepts the model types.
# Arguments: -DBUILD_DIR=... -DPREFIX=... -DUPDATE_MIME_DATABASE=...
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(file bin/orva bin/orva-convert share/applications/orva.desktop
             share/icons/hicolor/scalable/apps/orva.svg share/mime/packages/orva.xml)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
# Run as if the prefix were a data folder of the desktop, so the tool has nothing to note.
execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_DIRS=${PREFIX}/share ${UPDATE_MIME_DATABASE} ${PREFIX}/share/mime RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0 OR errors)
  message(FATAL_ERROR "update-mime-database: ${errors}")
endif()
file(READ ${PREFIX}/share/mime/types types)
foreach(type model/x-kx-pie model/x-kx-kxm)
  string(FIND "${types}" "${type}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "MIME type missing: ${type}")
  endif()
endforeach()
file(REMOVE_RECURSE ${PREFIX})
