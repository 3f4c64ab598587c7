# cmake -DSOURCE=<tree>/runtime -DTARGET=<build>/bin/runtime -P orvLinkRuntime.cmake
#
# Mirrors the tree's runtime folder into a build folder: real folders, one
# link per file. Files the build makes itself (the demo video) then go into
# the build folder and never into the sources.
if(IS_SYMLINK "${TARGET}")
  # An older build linked the whole folder.
  file(REMOVE "${TARGET}")
endif()
file(GLOB_RECURSE files RELATIVE "${SOURCE}" "${SOURCE}/*")
foreach(file IN LISTS files)
  set(link "${TARGET}/${file}")
  if(NOT IS_SYMLINK "${link}" AND NOT EXISTS "${link}")
    get_filename_component(folder "${link}" DIRECTORY)
    file(MAKE_DIRECTORY "${folder}")
    file(CREATE_LINK "${SOURCE}/${file}" "${link}" SYMBOLIC)
  endif()
endforeach()
# Links to files the tree no longer has.
file(GLOB_RECURSE links LIST_DIRECTORIES false "${TARGET}/*")
foreach(link IN LISTS links)
  if(IS_SYMLINK "${link}" AND NOT EXISTS "${link}")
    file(REMOVE "${link}")
  endif()
endforeach()
