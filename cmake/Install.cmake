# What `cmake --install` puts on a desktop: the viewer, varnel-convert and tovk-compose (with
# libtovk, installed by tovk/), the viewer's desktop entry and its icon. The programs find
# libtovk in the library folder beside their own folder, wherever the prefix is.
include(GNUInstallDirs)
file(RELATIVE_PATH VARNEL_BIN_TO_LIB "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_FULL_LIBDIR}")
foreach(program VarnelViewer varnel-convert tovk-compose)
  if(TARGET ${program})
    set_target_properties(${program} PROPERTIES INSTALL_RPATH "$ORIGIN/${VARNEL_BIN_TO_LIB}")
  endif()
endforeach()
foreach(program VarnelViewer varnel-convert)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
if(TARGET VarnelViewer)
  install(FILES app/desktop/varnelviewer.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES app/desktop/varnelviewer.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()
