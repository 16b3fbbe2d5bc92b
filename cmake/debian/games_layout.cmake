# Run by cpack before it packs: the programs of the games section go to
# /usr/games, as Debian's policy has games; the tool stays in /usr/bin.
file(GLOB program_dirs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/programs/usr/bin"
                       "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin")
foreach(bin ${program_dirs})
  get_filename_component(usr ${bin} DIRECTORY)
  file(MAKE_DIRECTORY ${usr}/games)
  foreach(game ringdemo seascape rastertour)
    if(EXISTS ${bin}/${game})
      file(RENAME ${bin}/${game} ${usr}/games/${game})
    endif()
  endforeach()
endforeach()
