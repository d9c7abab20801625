# Read by CPack for each generator: an archive unpacks into one folder of
# its own name, while a Debian package lays its files out from the root.
if(CPACK_GENERATOR MATCHES "TGZ|ZIP")
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
endif()
