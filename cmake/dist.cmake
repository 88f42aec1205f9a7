# Lays out the release package from the build's output folder.
file(REMOVE_RECURSE ${DIST})
file(MAKE_DIRECTORY ${DIST}/Gauges)
# K409QR2.dll is the keyboard library mh409qr1.dll imports: it goes next to it.
foreach(module mh409core mh409qr1 K409QR2 tr_gx55_t1)
  if(EXISTS ${OUT}/${module}.dll)
    file(COPY ${OUT}/${module}.dll DESTINATION ${DIST}/Gauges)
  endif()
endforeach()
# The GPS navigator reads its database from its own folder.
file(GLOB gps_database ${OUT}/mh*.dat)
if(gps_database)
  file(COPY ${gps_database} DESTINATION ${DIST}/Gauges)
endif()
# tr_gx55_t1's callouts, which it reads from "gauges\\TR_GX55" below the
# simulator's folder.
if(EXISTS "${OUT}/sim/gauges/TR_GX55")
  file(COPY "${OUT}/sim/gauges/TR_GX55" DESTINATION ${DIST}/Gauges)
endif()
if(EXISTS "${OUT}/sim/Sound")
  file(COPY "${OUT}/sim/Sound" DESTINATION ${DIST})
endif()
file(GLOB panels ${OUT}/sim/Aircraft/*)
if(panels)
  file(COPY ${panels} DESTINATION ${DIST}/Aircraft)
endif()
# The aircraft's panel configuration, even where its backgrounds were not drawn.
if(NOT EXISTS "${DIST}/Aircraft/Moorhen K409/panel/panel.cfg")
  file(COPY ${SRC}/assets/panel/panel.cfg DESTINATION "${DIST}/Aircraft/Moorhen K409/panel")
endif()
file(COPY ${SRC}/docs/install.md DESTINATION ${DIST})
