# ferrowind-modgui from its sources and a painter library, in the main build
# (native) and in the build machine's own build of it (host/, cross builds).
set(FERROWIND_MODGUI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/PedalLayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PedalPage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PedalPictures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main.cpp
)
