# The face's painter: what draws the face with cairo, without the window or
# the host. The interface links it, and so does the tool that draws the
# bundle's web face, which a cross build compiles for the build machine
# (src/modgui/host) from this same list.
set(FERROWIND_PAINTER_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ControlPainting.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CounterPainting.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DistortionZone.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Drawing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FaceLayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FacePainter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FaceState.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FaceText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MappedImage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MeterPainting.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PanelPainting.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReelPainting.cpp
)
