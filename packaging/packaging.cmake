# Installing the reader like a desktop application, and its Debian package.
#
#   cmake --install build --prefix P     P/bin/quilloras(-window), P/share/quilloras/{samples/site,dictionary,screenshots},
#                                        the desktop entry, icons and AppStream metadata
#   (cd build && cpack -G DEB)           quilloras_<version>_<arch>.deb
#
# The reader finds its bundled library and dictionary relative to its own executable
# (../share/quilloras), so any prefix works.

include(GNUInstallDirs)

set(QUILLORAS_APP_ID "org.quilloras.Quilloras")
set(QUILLORAS_HOMEPAGE "https://quilloras.org" CACHE STRING "The project's web address, named in the AppStream metadata")
set(QUILLORAS_SCREENSHOT_BASE "${QUILLORAS_HOMEPAGE}/screenshots" CACHE STRING
    "Where the AppStream screenshots (share/quilloras/screenshots) are published")

# Every library comes from the system: the installed executable needs no run path.
set(QUILLORAS_PROGRAMS quilloras ${QUILLORAS_WINDOW_TARGET})
list(REMOVE_DUPLICATES QUILLORAS_PROGRAMS)
set_target_properties(${QUILLORAS_PROGRAMS} PROPERTIES INSTALL_RPATH "")
# `quilloras` answers the window-less commands and runs `quilloras-window`, beside it, for a window.
install(TARGETS ${QUILLORAS_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/samples/site/ DESTINATION ${CMAKE_INSTALL_DATADIR}/quilloras/samples/site)
install(FILES ${BUNDLED_DICTIONARY} DESTINATION ${CMAKE_INSTALL_DATADIR}/quilloras/dictionary)
# The installed library's search index lies beside its books.json, where a folder site's index is.
install(FILES ${BUNDLED_SEARCH_INDEX} DESTINATION ${CMAKE_INSTALL_DATADIR}/quilloras/samples/site/books/data/books)
install(FILES ${CMAKE_SOURCE_DIR}/docs/desktop.png ${CMAKE_SOURCE_DIR}/docs/mobile-books.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/quilloras/screenshots)

install(FILES ${CMAKE_CURRENT_LIST_DIR}/${QUILLORAS_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${CMAKE_CURRENT_LIST_DIR}/${QUILLORAS_APP_ID}.metainfo.xml.in
    ${CMAKE_BINARY_DIR}/packaging/${QUILLORAS_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${QUILLORAS_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/icons/${QUILLORAS_APP_ID}.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 32 48 64 128 256)
    install(FILES ${CMAKE_CURRENT_LIST_DIR}/icons/hicolor/${size}x${size}/${QUILLORAS_APP_ID}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# The Debian package: library dependencies computed by dpkg-shlibdeps, plus what is loaded at run
# time and so invisible to it (QML modules, fonts).
set(CPACK_PACKAGE_NAME "quilloras")
set(CPACK_PACKAGE_VENDOR "The Quilloras developers")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Reader for annotated Sanskrit verse")
set(CPACK_PACKAGE_DESCRIPTION "Browse a library of Sanskrit verse and study each verse through its \
word-by-word grammatical analysis: a colour-coded table, workbook export and a dictionary lookup.")
set(CPACK_PACKAGE_CONTACT "The Quilloras developers")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "education")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${QUILLORAS_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qml6-module-qtquick, qml6-module-qtquick-controls, \
qml6-module-qtquick-layouts, qml6-module-qtquick-templates, qml6-module-qtquick-window, \
qml6-module-qtquick-dialogs, qml6-module-qtqml-workerscript, qml6-module-qt-labs-qmlmodels, \
qml6-module-qtcore, qml6-module-qt-labs-folderlistmodel, qt6-qpa-plugins, \
fonts-noto-core, fonts-noto-color-emoji")
set(CPACK_STRIP_FILES TRUE)
set(CPACK_GENERATOR "DEB")
include(CPack)
