# Run at the end of `cmake --install`: refreshes the desktop's caches of the prefix the
# program went into (its MIME database, the index of its desktop entries and the icon cache
# of the hicolor theme), as source installations of desktop programs do, so that the
# program's file kinds are typed and thumbnailed and its entry and icon found at once.
#
# Only when the installation is in place: with DESTDIR set the files are staged for a
# package, whose own triggers refresh the caches of the system it lands on. A tool that is
# missing is skipped without a word; one that fails is reported and the installation goes
# on (the files are in place, only a cache is old).

if(NOT "$ENV{DESTDIR}" STREQUAL "")
  return()
endif()

set(gw_share "${CMAKE_INSTALL_PREFIX}/share")

# Runs the first of Names found on the PATH with Args, when Folder exists.
function(gw_refresh Folder Names)
  if(NOT IS_DIRECTORY "${Folder}")
    return()
  endif()
  find_program(gw_tool NAMES ${Names} NO_CACHE)
  if(NOT gw_tool)
    return()
  endif()
  message(STATUS "Refreshing: ${Folder}")
  execute_process(COMMAND ${gw_tool} ${ARGN} "${Folder}" RESULT_VARIABLE gw_status OUTPUT_QUIET
                  ERROR_VARIABLE gw_errors)
  if(NOT gw_status EQUAL 0)
    message(WARNING "${gw_tool} ${Folder}: ${gw_errors}")
  endif()
endfunction()

gw_refresh("${gw_share}/mime" update-mime-database)
gw_refresh("${gw_share}/applications" update-desktop-database -q)
# The prefix's hicolor folder has no theme index of its own: the cache is made anyway.
gw_refresh("${gw_share}/icons/hicolor" "gtk-update-icon-cache;gtk4-update-icon-cache" -q -t -f)
