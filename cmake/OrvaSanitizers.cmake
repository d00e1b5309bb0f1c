# ORVA_SANITIZE="address;undefined" instruments every target of the build.
if(ORVA_SANITIZE)
  list(JOIN ORVA_SANITIZE "," orva_sanitizers)
  add_compile_options(-fsanitize=${orva_sanitizers} -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=${orva_sanitizers})
endif()
