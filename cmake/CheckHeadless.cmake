# Fails the build when a core source includes a GUI module: the core must stay headless.
file(GLOB_RECURSE sources "${CORE_DIR}/*.h" "${CORE_DIR}/*.cpp")
foreach(source IN LISTS sources)
    file(STRINGS "${source}" hits REGEX "#[ \t]*include[ \t]*[<\"](QtGui|QtQuick|QtQml|QtWidgets|QGuiApplication|QQml|QQuick|QClipboard|QDesktopServices|QImage|QPixmap)")
    if(hits)
        message(FATAL_ERROR "${source} includes a GUI header, which the headless core must not: ${hits}")
    endif()
endforeach()
