include(CMakePackageConfigHelpers)

set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/tritexel)

install(TARGETS tritexel EXPORT tritexel)
install(DIRECTORY include/tritexel TYPE INCLUDE)
install(EXPORT tritexel NAMESPACE tritexel:: FILE tritexel-config.cmake DESTINATION ${package_dir})

write_basic_package_version_file(tritexel-config-version.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/tritexel-config-version.cmake DESTINATION ${package_dir})
