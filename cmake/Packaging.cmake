# The Debian package (`cpack -G DEB` in a build of the preset "install"): the two programs, the
# desktop entry, icons, AppStream file and manual page that `cmake --install` puts in place.
# Library dependencies are read from the programs by dpkg-shlibdeps; what the programs load at
# run time (QML modules, the platform plugins) is listed here, all from Debian.
set(CPACK_PACKAGE_NAME "dravnel")
set(CPACK_PACKAGE_VENDOR "Halvenor")
set(CPACK_PACKAGE_CONTACT "Halvenor <dravnel@halvenor.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Send files and texts to computers on your local network")
set(CPACK_PACKAGE_DESCRIPTION
    "Dravnel moves files and short texts between computers on the same local network, with no\n"
    "internet service and no account. It comes with dravnel-cli for machines without a desktop.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://halvenor.github.io/dravnel/")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "net")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(dravnel_runtime_modules
    qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts
    qml6-module-qtquick-window qml6-module-qtquick-templates qml6-module-qtquick-shapes
    qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtqml-workerscript
    qml6-module-qt-labs-lottieqt qt6-qpa-plugins libqt6svg6)
list(JOIN dravnel_runtime_modules ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
# The desktop's own file dialogs; without them Qt's dialog is used.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "qt6-xdgdesktopportal-platformtheme | qt6-gtk-platformtheme")

include(CPack)
