# `make install` and `make uninstall`: the game, its desktop entry, icons and AppStream
# metainfo in their freedesktop places under CMAKE_INSTALL_PREFIX (`make install PREFIX=...`).
include(GNUInstallDirs)

set(LS_APP_ID org.lanesplit.Lanesplit)

# The icon is drawn by code at build time, at each size the desktop asks for.
add_executable(lanesplit_icon "${CMAKE_SOURCE_DIR}/data/icon/make_icon.cpp")
target_include_directories(lanesplit_icon PRIVATE /usr/include/stb)
set(LS_ICONS)
set(LS_INSTALLED_FILES ${CMAKE_INSTALL_BINDIR}/lanesplit
  ${CMAKE_INSTALL_DATADIR}/applications/${LS_APP_ID}.desktop
  ${CMAKE_INSTALL_DATADIR}/metainfo/${LS_APP_ID}.metainfo.xml)
foreach(size 64 128 256)
  set(png ${CMAKE_BINARY_DIR}/data/icons/${size}x${size}/${LS_APP_ID}.png)
  add_custom_command(OUTPUT "${png}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/data/icons/${size}x${size}"
    COMMAND lanesplit_icon ${size} "${png}"
    DEPENDS lanesplit_icon
    COMMENT "Drawing the ${size} px icon"
    VERBATIM)
  list(APPEND LS_ICONS ${png})
  set(dir ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  install(FILES "${png}" DESTINATION "${dir}")
  list(APPEND LS_INSTALLED_FILES ${dir}/${LS_APP_ID}.png)
endforeach()
add_custom_target(lanesplit_icons ALL DEPENDS ${LS_ICONS})

install(TARGETS lanesplit RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES "${CMAKE_SOURCE_DIR}/data/${LS_APP_ID}.desktop"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${CMAKE_SOURCE_DIR}/data/${LS_APP_ID}.metainfo.xml"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")

# Uninstall removes exactly what install puts, under the prefix it is given (PREFIX), so it does
# not depend on the last install's manifest.
string(REPLACE ";" "\n" LS_INSTALLED_LIST "${LS_INSTALLED_FILES}")
file(WRITE "${CMAKE_BINARY_DIR}/lanesplit_installed.txt" "${LS_INSTALLED_LIST}\n")
file(WRITE "${CMAKE_BINARY_DIR}/lanesplit_uninstall.cmake" [=[
if(NOT PREFIX)
  message(FATAL_ERROR "uninstall: give the prefix, cmake -DPREFIX=/usr/local -P ...")
endif()
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/lanesplit_installed.txt" files)
foreach(f IN LISTS files)
  if(EXISTS "${PREFIX}/${f}" OR IS_SYMLINK "${PREFIX}/${f}")
    message(STATUS "Removing ${PREFIX}/${f}")
    file(REMOVE "${PREFIX}/${f}")
  endif()
endforeach()
]=])
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} "-DPREFIX=${CMAKE_INSTALL_PREFIX}" -P
    "${CMAKE_BINARY_DIR}/lanesplit_uninstall.cmake"
  VERBATIM)
