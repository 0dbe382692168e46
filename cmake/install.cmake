# What `cmake --install` and the Debian package put on a system: the program,
# its menu entry, its icon at four sizes and its software-centre metadata,
# each where a desktop looks for it.
include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/icons.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/desktop_data.cmake)

install(TARGETS miravolt RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${MIRAVOLT_DESKTOP_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${MIRAVOLT_METAINFO_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size IN LISTS MIRAVOLT_ICON_SIZES)
  install(FILES ${MIRAVOLT_ICON_DIR}/${size}/miravolt.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME ${MIRAVOLT_APP_ID}.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
include(${CMAKE_CURRENT_LIST_DIR}/debian_package.cmake)
