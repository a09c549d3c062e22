# `make package`: a Debian package with the game, its data, a desktop entry and an icon.
#   /usr/bin/tidyshop                     the game; finds its data in ../share/tidyshop
#   /usr/share/tidyshop/                  the built data folder (resources, bundles, pictures, font)
#   /usr/share/applications/tidyshop.desktop
#   /usr/share/icons/hicolor/256x256/apps/tidyshop.png
include(GNUInstallDirs)
install(TARGETS tidyshop RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The tracks, effects and templates are read from the bundles; the contact sheets are for people.
install(DIRECTORY ${TIDY_DATA_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tidyshop
  REGEX "/Generated/(Preview|Music|Sound|ui)$" EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/tidyshop.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TIDY_DATA_DIR}/Generated/UI/app_icon.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps
  RENAME tidyshop.png)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tidyshop)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "杂货店整理 Tidy Shop, a casual sliding puzzle")
set(CPACK_PACKAGE_CONTACT "Tidy Shop developers <tidyshop@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The shared libraries the game links decide the package's dependencies; SDL_mixer is loaded
# when the sound device opens rather than linked, so it is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-mixer-2.0-0")
set(CPACK_STRIP_FILES ON)
include(CPack)
