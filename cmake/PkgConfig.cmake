# velmora_install_pkgconfig(<library> <description> <requires>)
# Installs lib/pkgconfig/<library>.pc. The prefix in it is the one the package is installed to,
# so `cmake --install <build> --prefix <dir>` gives a file that points into <dir>.
function(velmora_install_pkgconfig library description requires)
  # The prefix stays a placeholder until install time.
  set(install_prefix "@CMAKE_INSTALL_PREFIX@")
  foreach(kind IN ITEMS LIBDIR INCLUDEDIR)
    if(IS_ABSOLUTE "${CMAKE_INSTALL_${kind}}")
      set(pc_${kind} "${CMAKE_INSTALL_${kind}}")
    else()
      set(pc_${kind} "\${prefix}/${CMAKE_INSTALL_${kind}}")
    endif()
  endforeach()
  set(staged ${PROJECT_BINARY_DIR}/pkgconfig/${library}.pc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/library.pc.in ${staged}.in @ONLY)
  install(CODE "configure_file(\"${staged}.in\" \"${staged}\" @ONLY)")
  install(FILES ${staged} DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endfunction()
