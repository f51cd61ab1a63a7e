# The packages: `cpack -G DEB` in a Linux build folder makes
# ortelan_<version>-<revision>_<architecture>.deb from the install rules;
# on Windows `cpack` makes the installer ortelan-<version>-win64.exe and the
# ZIP ortelan-<version>-win64.zip (tools/windows-installer tries both),
# on macOS `cpack -G DragNDrop` the disk image ortelan-<version>-Darwin.dmg
# (docs/deployment.md says what of this has been tried).
#
# The Debian package installs under the prefix the build was configured with;
# configure with -DCMAKE_INSTALL_PREFIX=/usr for a package (tools/package
# does).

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
names: Statistik Austria, CC-BY-4.0. On the first start the program copies
it into ~/.local/share/ortelan, where a real database can take the place of
the demonstration one.")
set(CPACK_STRIP_FILES ON)

if(UNIX AND NOT APPLE)
  set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
  set(CPACK_GENERATOR DEB)
endif()

# Debian.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE "${ORTELAN_DEBIAN_RELEASE}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ORTELAN_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION "misc")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# The libraries come from dpkg-shlibdeps; the window asks for the Liberation
# faces when the designed Windows fonts are missing, and Qt's dialogs speak
# German through Qt's translations.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, qt6-translations-l10n")

# Windows: a 64-bit NSIS installer into "C:\Program Files\Ortelan" with a
# start menu entry and an uninstaller, and a ZIP of the same files to run
# from any folder. The program finds the demonstration database beside
# itself; the user's data folder (%LOCALAPPDATA%\Ortelan) is the user's and
# stays when the program is removed.
if(WIN32)
  set(CPACK_GENERATOR NSIS ZIP)
  set(CPACK_PACKAGE_INSTALL_DIRECTORY "Ortelan")
  # The registry key, the same for every version, so that an installer finds
  # the version it replaces.
  set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "Ortelan")
  set(CPACK_PACKAGE_EXECUTABLES "ortelan;Ortelan")
  set(CPACK_NSIS_DISPLAY_NAME "Ortelan")
  # Also the start menu folder's name: "Ortelan", whatever the version.
  set(CPACK_NSIS_PACKAGE_NAME "Ortelan")
  set(CPACK_NSIS_INSTALLED_ICON_NAME "${CMAKE_INSTALL_BINDIR}\\\\ortelan.exe")
  set(CPACK_NSIS_MUI_ICON "${PROJECT_SOURCE_DIR}/ui/art/ortelan.ico")
  set(CPACK_NSIS_MUI_UNIICON "${PROJECT_SOURCE_DIR}/ui/art/ortelan.ico")
  set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
  set(CPACK_NSIS_MODIFY_PATH OFF)
  # A 64-bit installer for a 64-bit program: NSIS's default stub is 32-bit
  # and would install into the 32-bit program folder (and under a 64-bit
  # only Wine not at all, while still reporting success).
  set(CPACK_NSIS_DEFINES "Target amd64-unicode")
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
  set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
endif()

# macOS: a disk image holding Ortelan.app, to be dragged to Applications.
if(APPLE)
  set(CPACK_GENERATOR DragNDrop)
  set(CPACK_DMG_VOLUME_NAME "Ortelan")
  set(CPACK_DMG_FORMAT UDZO)
endif()

include(CPack)
