if(TARROWIN_SANITIZE)
  add_compile_options(-fsanitize=${TARROWIN_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${TARROWIN_SANITIZE})
endif()
