# `cmake --install` puts the two libraries, their public headers and the CMake
# package dzdesign into the prefix. A host then writes
#   find_package(dzdesign 0.2 CONFIG REQUIRED)
#   target_link_libraries(myprogram PRIVATE dzdesign::dzcomponents)
# and includes the headers as this project's own code does.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(DZ_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/dzdesign)
set(DZ_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/dzdesign)

install(TARGETS platform dzcomponents EXPORT dzdesignTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${DZ_INSTALL_INCLUDEDIR})

# Public headers by folder, so that a new header is installed without a new rule:
# every folder of platform/ but private/ (the glue to Qt, the layer's own), and
# components/.
file(GLOB dz_platform_dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/platform/*)
foreach(dir ${dz_platform_dirs})
  get_filename_component(name ${dir} NAME)
  if(IS_DIRECTORY ${dir} AND NOT name STREQUAL "private")
    install(DIRECTORY ${dir} DESTINATION ${DZ_INSTALL_INCLUDEDIR} FILES_MATCHING PATTERN "*.h")
  endif()
endforeach()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/components DESTINATION ${DZ_INSTALL_INCLUDEDIR}
  FILES_MATCHING PATTERN "*.h")

install(EXPORT dzdesignTargets NAMESPACE dzdesign:: DESTINATION ${DZ_INSTALL_CMAKEDIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/dzdesignConfig.cmake.in
  ${PROJECT_BINARY_DIR}/dzdesignConfig.cmake
  INSTALL_DESTINATION ${DZ_INSTALL_CMAKEDIR})
# Semantic versioning: before 1.0 a minor release may break the interface, so a
# request for 0.2 accepts 0.2.x only; from 1.0 on, any release of the same major.
if(PROJECT_VERSION_MAJOR EQUAL 0)
  set(dz_compatibility SameMinorVersion)
else()
  set(dz_compatibility SameMajorVersion)
endif()
write_basic_package_version_file(${PROJECT_BINARY_DIR}/dzdesignConfigVersion.cmake
  COMPATIBILITY ${dz_compatibility})
install(FILES ${PROJECT_BINARY_DIR}/dzdesignConfig.cmake ${PROJECT_BINARY_DIR}/dzdesignConfigVersion.cmake
  DESTINATION ${DZ_INSTALL_CMAKEDIR})

# The same libraries for pkg-config (dzdesign.pc), relocatable: its paths are taken
# from where the file lies, so any install prefix works.
file(RELATIVE_PATH DZ_PC_TO_PREFIX "/prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/prefix")
configure_file(${CMAKE_CURRENT_LIST_DIR}/dzdesign.pc.in ${PROJECT_BINARY_DIR}/dzdesign.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/dzdesign.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
