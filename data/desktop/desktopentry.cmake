# Fills the MIME types of a desktop entry (or thumbnailer), and the formats a Comment and
# Keywords name, from the table of formats.
# Arguments: -DMIMEINFO=orva-mimeinfo -DTEMPLATE=orva.desktop.in -DOUTPUT=orva.desktop
#            [-DTYPES=own-types for the types ORVA declares itself only]
if(NOT TYPES)
  set(TYPES types)
endif()
foreach(list ${TYPES} names)
  execute_process(COMMAND ${MIMEINFO} ${list} OUTPUT_VARIABLE listed OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "orva-mimeinfo ${list} failed: ${result}")
  endif()
  set(listed_${list} "${listed}")
endforeach()
set(ORVA_MIME_TYPES "${listed_${TYPES}}")
set(ORVA_FORMAT_KEYWORDS "${listed_names}")
# "PIE;KXM;" reads "PIE, KXM" in a Comment.
string(REGEX REPLACE ";$" "" ORVA_FORMAT_NAMES "${listed_names}")
string(REPLACE ";" ", " ORVA_FORMAT_NAMES "${ORVA_FORMAT_NAMES}")
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
