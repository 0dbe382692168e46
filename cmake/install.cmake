# What `cmake --install` and the Debian package put on a system: the program,
# its manual page, its menu entry, its icon at four sizes, its software-centre
# metadata and its changelog, each where a desktop and Debian look for them.

# A game goes to games/ (/usr/games on Debian, on every user's PATH) unless
# the builder chooses another place with -DCMAKE_INSTALL_BINDIR.
set(CMAKE_INSTALL_BINDIR games CACHE PATH "Where the program is installed")
include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/changelog.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/icons.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/desktop_data.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/documents.cmake)

# cmake --install copies what the build made and builds nothing, and ./play,
# ./play --web and win/build build only part of this folder: a missing file
# is named in one line with the command that makes it, before anything is
# copied.
# Every path in brackets: a folder whose name holds a space, a quote or a
# dollar stays one path in the install script.
set(made_files "")
foreach(made "$<TARGET_FILE:miravolt>" ${MIRAVOLT_MANUAL_PAGE} ${MIRAVOLT_CHANGELOG} ${MIRAVOLT_ICON_FILES})
  string(APPEND made_files " [==[${made}]==]")
endforeach()
install(CODE "
  foreach(made ${made_files})
    if(NOT EXISTS \"\${made}\")
      message(FATAL_ERROR \"\${made} is not built: run cmake --build \" [==[${PROJECT_BINARY_DIR}]==] \" first\")
    endif()
  endforeach()")
install(TARGETS miravolt RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${MIRAVOLT_MANUAL_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${MIRAVOLT_DESKTOP_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${MIRAVOLT_METAINFO_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size IN LISTS MIRAVOLT_ICON_SIZES)
  install(FILES ${MIRAVOLT_ICON_DIR}/${size}/miravolt.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME ${MIRAVOLT_APP_ID}.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
install(FILES ${MIRAVOLT_CHANGELOG} DESTINATION ${CMAKE_INSTALL_DOCDIR})
include(${CMAKE_CURRENT_LIST_DIR}/debian_package.cmake)
