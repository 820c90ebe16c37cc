# Run by CPack on what it staged, before it packs: the folder CPack made for
# the prefix gets the mode of the folders the install made (prepara.cmake.in),
# whatever the builder's umask made of it.
file(CHMOD "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}"
  PERMISSIONS ${CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
