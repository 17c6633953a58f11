# Every install, also an outer project's that takes this one in with add_subdirectory, holds what a
# program linked against the libraries needs at run time: the shared libraries under their
# versioned names. VELMORA_INSTALL adds the namelinks, headers, CMake package, pkg-config files and
# the programs.
set(installed_libraries brandel quillet velmora)
if(NOT VELMORA_INSTALL)
  install(TARGETS ${installed_libraries} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} NAMELINK_SKIP)
  return()
endif()

include(CMakePackageConfigHelpers)

# Built for the tests alone, the demonstration program stays out of the package.
set(installed_programs)
if(VELMORA_DEMO)
  list(APPEND installed_programs velmora-demo)
endif()
install(TARGETS ${installed_libraries} ${installed_programs}
  EXPORT velmora-targets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
# The command is no part of the CMake package: nothing links it.
if(VELMORA_CLI AND TARGET velmora-cli)
  install(TARGETS velmora-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(DIRECTORY include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${PROJECT_BINARY_DIR}/include/velmora/version.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/velmora)

set(config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/velmora)
install(EXPORT velmora-targets NAMESPACE velmora:: DESTINATION ${config_dir})
configure_package_config_file(cmake/velmora-config.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/velmora-config.cmake INSTALL_DESTINATION ${config_dir})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/velmora-config-version.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/velmora-config.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/velmora-config-version.cmake DESTINATION ${config_dir})

include(${CMAKE_CURRENT_LIST_DIR}/PkgConfig.cmake)
velmora_install_pkgconfig(brandel "Filter design for the Helx7100: clocks, magnitude compensation, responses" "")
velmora_install_pkgconfig(quillet "Stream processor assembler and image builder of the Helx7100"
  "nlohmann_json >= 3.9")
velmora_install_pkgconfig(velmora "Helx7100 profile generator: profile records, design engine, option parser"
  "quillet = ${PROJECT_VERSION}, brandel = ${PROJECT_VERSION}, nlohmann_json >= 3.9")
