# `make deb`: a Debian package of the installation (cpack -G DEB in the build tree), with its
# dependencies on shared libraries computed by dpkg-shlibdeps from the program and its modules.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvindel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Orvindel developers")
set(CPACK_PACKAGE_CONTACT "${ORV_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ORV_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PROJECT_HOMEPAGE_URL}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "screen capture, mark-up, text recognition and recording")
set(CPACK_PACKAGE_DESCRIPTION "Orvindel is a screen-capture utility for X11 and Wayland desktops. It freezes
the screen and lets you grab an area, a window or a whole screen, mark it up,
copy text out of it (OCR), hide private information in it automatically,
stitch a scrolling page into one tall image, and record the screen with sound.
It lives in the system tray and works from global shortcuts; every action is
also a command for key bindings and scripts.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the libraries do not say: the language data of the text recognition.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "tesseract-ocr-eng")
# SVG theme icons, the desktop's event sounds, Qt's own texts (its dialogs) in other languages, and
# xdg-open, which hands movies and folders to the desktop's applications (without it Qt's own
# search is tried, and a toast says when nothing opens them).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libqt6svg6, sound-theme-freedesktop, qt6-translations-l10n, xdg-utils")

# Every installed folder is a standard one, owned by the system; the package owns only its files.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
