# Debian package of everything `cmake --install` puts in place: `cpack -G DEB` in the build
# folder. Library dependencies are found by dpkg-shlibdeps; the rest are named here: the Qt
# platform plugins the program loads at run time, and the desktop tools that read the desktop
# entry, the file type and the icons (their caches are refreshed by dpkg triggers).
set(QUILLMARK_PACKAGE_MAINTAINER "Quillmark developers" CACHE STRING
    "Maintainer field of the Debian package (name and, if wanted, <address>)")

set(CPACK_PACKAGE_NAME quillmark)
set(CPACK_PACKAGE_VENDOR Quillmark)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "notes organiser: named notes in a tree, each with its rich text")
set(CPACK_PACKAGE_DESCRIPTION "Quillmark keeps named notes in a tree; each note holds rich text \
(fonts, colours, bullets, alignment). A whole tree is one collection file (.qmk). It sits in the \
system tray, comes up with a global hotkey and can start with the desktop session.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUILLMARK_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, shared-mime-info, desktop-file-utils, xdg-utils, fonts-dejavu-core")
# Lets xdg-open and xdg-mime recognise collections by their content on desktops without their own MIME
# tools.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libfile-mimeinfo-perl")
set(CPACK_GENERATOR DEB)
include(CPack)
