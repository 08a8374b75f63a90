# `make package`: a Debian package of the game made by CPack. Its dependencies come from
# dpkg-shlibdeps; the man page is written at build time from the game's own --help.
include(GNUInstallDirs)

find_program(LS_HELP2MAN help2man)
find_program(LS_GZIP gzip)
if(LS_HELP2MAN AND LS_GZIP)
  set(LS_MAN ${CMAKE_BINARY_DIR}/data/lanesplit.6)
  add_custom_command(OUTPUT ${LS_MAN}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/data
    COMMAND ${LS_HELP2MAN} --no-info --section 6 --name "ride a motorbike through traffic"
      --output ${LS_MAN} $<TARGET_FILE:lanesplit>
    COMMAND ${LS_GZIP} -9nf ${LS_MAN}
    DEPENDS lanesplit
    COMMENT "Writing the man page from --help")
  add_custom_target(lanesplit_man ALL DEPENDS ${LS_MAN}.gz)
  install(FILES ${LS_MAN}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endif()

set(LS_DOC ${CMAKE_BINARY_DIR}/data/doc)
file(MAKE_DIRECTORY ${LS_DOC})
add_custom_command(OUTPUT ${LS_DOC}/changelog.gz
  COMMAND ${LS_GZIP} -9nc ${CMAKE_SOURCE_DIR}/data/changelog > ${LS_DOC}/changelog.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/data/changelog)
add_custom_target(lanesplit_changelog ALL DEPENDS ${LS_DOC}/changelog.gz)
install(FILES ${CMAKE_SOURCE_DIR}/data/copyright ${LS_DOC}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/lanesplit)

# `make uninstall` removes these too.
file(APPEND ${CMAKE_BINARY_DIR}/lanesplit_installed.txt
  "${CMAKE_INSTALL_DATADIR}/doc/lanesplit/copyright\n${CMAKE_INSTALL_DATADIR}/doc/lanesplit/changelog.gz\n")
if(LS_HELP2MAN AND LS_GZIP)
  file(APPEND ${CMAKE_BINARY_DIR}/lanesplit_installed.txt "${CMAKE_INSTALL_MANDIR}/man6/lanesplit.6.gz\n")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lanesplit)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Lanesplit developers <dev@lanesplit.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "motorbike game of weaving through traffic")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Lanesplit is a single-player 3D motorbike game: weave through traffic on an
endless desert highway in a Race, wreck traffic against the clock in
Demolition, or ride the city map. Keys and gamepad buttons can be rebound.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://lanesplit.org)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Fonts come from the system at run time: say which.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core, fonts-wqy-microhei")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# Debian keeps games in /usr/games: the staged binary moves there before it is packed.
file(WRITE ${CMAKE_BINARY_DIR}/lanesplit_package_games.cmake [=[
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/lanesplit")
foreach(bin ${staged})
  get_filename_component(usr ${bin} DIRECTORY)
  get_filename_component(usr ${usr} DIRECTORY)
  file(MAKE_DIRECTORY ${usr}/games)
  file(RENAME ${bin} ${usr}/games/lanesplit)
  file(REMOVE_RECURSE ${usr}/bin)
endforeach()
]=])
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_BINARY_DIR}/lanesplit_package_games.cmake)
include(CPack)
