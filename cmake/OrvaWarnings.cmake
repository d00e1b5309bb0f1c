# Every ORVA target links orva_warnings, so the warning set lives in one place.
add_library(orva_warnings INTERFACE)
target_compile_options(orva_warnings INTERFACE -Wall -Wextra -Wshadow)
if(ORVA_WERROR)
  target_compile_options(orva_warnings INTERFACE -Werror)
endif()
