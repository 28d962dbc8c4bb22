# The Debian package: `cpack -G DEB` in the build folder (scripts/package.sh)
# makes vantora_<version>_<arch>.deb from the install rules, installed under
# /usr, with its dependencies read from the binaries by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Vantora developers")
set(CPACK_PACKAGE_CONTACT "Vantora maintainers <maintainers@users.noreply.c-seed-df7d7e9f.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's plugins and translations are loaded at run time, so no binary names
# them: the window needs the platform plugins (xcb, wayland), WebP and TIFF
# the image formats plugins, German dialogs Qt's own German texts. These
# join the dependencies dpkg-shlibdeps finds.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-image-formats-plugins, qt6-translations-l10n")
# CMYK pictures without a profile of their own are read with Ghostscript's
# standard CMYK profile where it is installed, else by a plain formula.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgs-common")
# CPack indents the lines after the synopsis itself.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "picture browser and slide show with transition effects
Vantora shows a folder tree, the pictures of the selected folder with their
sizes and dates, and a preview of the selected picture, and plays them as
a full-screen slide show that brings each picture in with one of 127
transition effects.
.
It reads JPEG, PNG, WebP, GIF, BMP, TIFF, HEIC, HEIF and AVIF pictures, each
at the size it is shown and turned upright.")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${VANTORA_HOMEPAGE})
# Only the program's own files: no tests, benchmarks or tools install anything.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};Vantora;ALL;/")
include(CPack)
