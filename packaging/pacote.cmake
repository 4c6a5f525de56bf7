# The Debian package (cpack -G DEB; scripts/package builds it in Release): the program, the setup
# tool, the file server with its systemd unit, and a menu entry that starts the program on a demo
# workspace in the user's home.
include(GNUInstallDirs)

# "install" and cpack take what is built; they do not build every test first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)

install(TARGETS tesorel tesorel-setup tesorel-arquivos RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(PROGRAMS ${CMAKE_CURRENT_LIST_DIR}/tesorel-demo DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/tesorel.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/tesorel.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# Debian 12 keeps units of packages under /lib (the /usr merge of units came later).
install(FILES ${CMAKE_CURRENT_LIST_DIR}/tesorel-arquivos.service DESTINATION /lib/systemd/system)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tesorel)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tesorel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION}) # all four parts, as versaoprograma() says
set(CPACK_PACKAGE_VENDOR "Tesorel")
set(CPACK_PACKAGE_CONTACT "Tesorel <suporte@tesorel.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "financial module for Brazilian shops")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Receivables, payables, expenses by cost centre, a cash book over several accounts, the\n"
       "closing of point-of-sale shifts and price promotions, over SQLite or PostgreSQL; with the\n"
       "setup tool and the suite's file server (tesorel-arquivos, a systemd service).")
set(CPACK_PACKAGE_INSTALL_DIRECTORY tesorel)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link (dpkg-shlibdeps), and the database drivers Qt loads at run time,
# which no link shows.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6sql6-psql, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cups-client, libnotify-bin")
include(CPack)
