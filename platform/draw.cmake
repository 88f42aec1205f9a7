# The drawing surface (platform/draw.h) in target `platform`: GDI on Windows;
# on Linux our rasteriser with FreeType for text (Debian libfreetype-dev:i386).
if(GAUGES_WINDOWS)
  target_sources(platform PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/win32/draw.cpp)
  target_link_libraries(platform PUBLIC gdi32)
else()
  target_sources(platform PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/portable/draw.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/portable/draw_fonts.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/portable/draw_region.cpp)
  target_link_libraries(platform PRIVATE PkgConfig::GAUGES_FREETYPE)
endif()
