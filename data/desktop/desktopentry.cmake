# Fills the desktop entry's MIME types from the table of formats.
# Arguments: -DMIMEINFO=orva-mimeinfo -DTEMPLATE=orva.desktop.in -DOUTPUT=orva.desktop
execute_process(COMMAND ${MIMEINFO} types OUTPUT_VARIABLE ORVA_MIME_TYPES OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "orva-mimeinfo types failed: ${result}")
endif()
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
