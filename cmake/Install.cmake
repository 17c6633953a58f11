include(CMakePackageConfigHelpers)

install(TARGETS brandel quillet velmora
  EXPORT velmora-targets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

set(config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/velmora)
install(EXPORT velmora-targets NAMESPACE velmora:: DESTINATION ${config_dir})
configure_package_config_file(cmake/velmora-config.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/velmora-config.cmake INSTALL_DESTINATION ${config_dir})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/velmora-config-version.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/velmora-config.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/velmora-config-version.cmake DESTINATION ${config_dir})
