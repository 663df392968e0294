# `make package` (the target `package`): a Debian package of the libraries, their
# headers and the CMake package, installed under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME libdzdesign-dev)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "design surface components for Qt 6 desktop programs (static libraries, headers, CMake package)")
set(CPACK_PACKAGE_DESCRIPTION
  "A design surface on which a user selects, moves and resizes objects with the mouse and the keyboard (grab handles, rubber-band selection, snapping, zoom, alignment, z-order, export), on a platform layer over Qt 6 Widgets. Hosts use it with find_package(dzdesign CONFIG REQUIRED).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "dzdesign developers <dzdesign@localhost>")

# The static libraries need Qt's run-time libraries, and a host's build needs Qt's
# CMake files (the package's config finds Qt). The Debian names come from the
# packages that hold the Qt this build used (they differ between releases).
function(dz_debian_package_of APath AFallback AOut)
  set(name ${AFallback})
  if(APath)
    execute_process(COMMAND dpkg-query -S ${APath} OUTPUT_VARIABLE owner ERROR_QUIET RESULT_VARIABLE failed)
    if(NOT failed AND owner MATCHES "^([^:, ]+)")
      set(name ${CMAKE_MATCH_1})
    endif()
  endif()
  set(${AOut} ${name} PARENT_SCOPE)
endfunction()

set(dz_qt_min "${Qt6_VERSION_MAJOR}.${Qt6_VERSION_MINOR}")
set(dz_depends "")
foreach(module Core Gui Widgets Svg PrintSupport)
  get_target_property(location Qt6::${module} LOCATION)
  string(TOLOWER ${module} lower)
  dz_debian_package_of("${location}" libqt6${lower}6 package)
  list(APPEND dz_depends "${package} (>= ${dz_qt_min})")
endforeach()
dz_debian_package_of("${Qt6_DIR}/Qt6Config.cmake" qt6-base-dev package)
list(APPEND dz_depends "${package} (>= ${dz_qt_min})")
dz_debian_package_of("${Qt6Svg_DIR}/Qt6SvgConfig.cmake" qt6-svg-dev package)
list(APPEND dz_depends "${package} (>= ${dz_qt_min})")
list(JOIN dz_depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)

include(CPack)
