# The Debian package: `cpack -G DEB` in the build folder makes
# ortelan_<version>_<architecture>.deb from the install rules.
#
# The package installs under the prefix the build was configured with, so the
# paths the launcher was given at build time are the paths in the package;
# configure with -DCMAKE_INSTALL_PREFIX=/usr for a package (tools/package
# does). On Windows and macOS only the program is installed; they are
# deployed with windeployqt and macdeployqt.

set(ORTELAN_PACKAGE_MAINTAINER "PLACEHOLDER Ortelan maintainer <maintainer@example.invalid>" CACHE STRING
    "Maintainer of the Debian package, \"Name <address>\"; the default is a placeholder")

set(CPACK_PACKAGE_NAME "ortelan")
set(CPACK_PACKAGE_VENDOR "Ortelan")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${ORTELAN_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "look up the parish registers of Austrian parishes")
set(CPACK_PACKAGE_DESCRIPTION
"Ortelan is a small lookup tool, in German, for family history research in
Austria. For a parish it shows what its database records about the parish
registers: baptism, marriage and death books, marriage files, banns and burial
books, the indexes and a remark.

A demonstration database with all municipalities of Austria (as of 2021)
comes with it; its register holdings are invented. Place, district and state
names: Statistik Austria, CC-BY-4.0. The desktop entry starts the program in
~/.local/share/ortelan, where a real database can take the place of the
demonstration one.")
if(UNIX AND NOT APPLE)
  set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
endif()
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ORTELAN_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION "misc")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# The libraries come from dpkg-shlibdeps; the window asks for the Liberation
# faces when the designed Windows fonts are missing.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation")

include(CPack)
