# Fills the MIME types of a desktop entry (or thumbnailer) from the table of formats.
# Arguments: -DMIMEINFO=orva-mimeinfo -DTEMPLATE=orva.desktop.in -DOUTPUT=orva.desktop
#            [-DTYPES=own-types for the types ORVA declares itself only]
if(NOT TYPES)
  set(TYPES types)
endif()
execute_process(COMMAND ${MIMEINFO} ${TYPES} OUTPUT_VARIABLE ORVA_MIME_TYPES OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "orva-mimeinfo ${TYPES} failed: ${result}")
endif()
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
