# Run by CPack on what it staged, before it packs: every folder 0755, every
# program 0755, every other file 0644, whatever the builder's umask made of
# them (under umask 077 the package's folders would be 0700, and the game
# unreadable to every user but root).
set(rwxr_xr_x OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(rw_r__r__ OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(GLOB_RECURSE entradas LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(e IN LISTS entradas)
  if(IS_SYMLINK "${e}")
    continue()
  elseif(IS_DIRECTORY "${e}")
    file(CHMOD "${e}" PERMISSIONS ${rwxr_xr_x})
  else()
    execute_process(COMMAND test -x "${e}" RESULT_VARIABLE nao_executavel)
    if(nao_executavel)
      file(CHMOD "${e}" PERMISSIONS ${rw_r__r__})
    else()
      file(CHMOD "${e}" PERMISSIONS ${rwxr_xr_x})
    endif()
  endif()
endforeach()
file(CHMOD "${CPACK_TEMPORARY_INSTALL_DIRECTORY}" PERMISSIONS ${rwxr_xr_x})
