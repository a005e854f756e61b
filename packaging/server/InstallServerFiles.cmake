# Runs at install time, when the prefix is known: the server's configuration and its systemd
# unit. Under /usr (a package) the configuration goes to /etc/velmora, as distributions lay it
# out; under any other prefix to <prefix>/etc/velmora. A configuration already there is kept.
# Expects VELMORA_SERVER_SOURCE_DIR, VELMORA_STAGE_DIR and VELMORA_BINDIR.

if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(VELMORA_CONFIG_DIR "/etc/velmora")
else()
  set(VELMORA_CONFIG_DIR "${CMAKE_INSTALL_PREFIX}/etc/velmora")
endif()
set(VELMORA_BIN_DIR "${CMAKE_INSTALL_PREFIX}/${VELMORA_BINDIR}")

configure_file(${VELMORA_SERVER_SOURCE_DIR}/server.conf.in ${VELMORA_STAGE_DIR}/server.conf @ONLY)
configure_file(${VELMORA_SERVER_SOURCE_DIR}/velmora-server.service.in
               ${VELMORA_STAGE_DIR}/velmora-server.service @ONLY)
configure_file(${VELMORA_SERVER_SOURCE_DIR}/../../server/config/backend.example.json
               ${VELMORA_STAGE_DIR}/backend.json COPYONLY)

foreach(file server.conf backend.json)
  if(EXISTS "$ENV{DESTDIR}${VELMORA_CONFIG_DIR}/${file}")
    message(STATUS "Keeping: $ENV{DESTDIR}${VELMORA_CONFIG_DIR}/${file}")
  else()
    file(INSTALL ${VELMORA_STAGE_DIR}/${file} DESTINATION ${VELMORA_CONFIG_DIR}
         PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()
endforeach()
file(INSTALL ${VELMORA_STAGE_DIR}/velmora-server.service
     DESTINATION ${CMAKE_INSTALL_PREFIX}/lib/systemd/system
     PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
