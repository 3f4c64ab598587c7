# Imported targets for the BLAS and LAPACK calls of the double matrices:
#   Orvellane::openblas  OpenBLAS, the single-threaded build (cblas, LAPACK)
#   Orvellane::lapacke   the C interface of LAPACK
#
# The threaded OpenBLAS starts one thread per core when it loads, and those
# threads spin while the process runs, taking cores from the data flow's
# workers. Our matrices are small and every caller has threads of its own, so
# the serial build is linked, and the folder that holds it is put in the
# RUNPATH of whatever links it: Debian's default libopenblas.so.0 may be the
# threaded one.
include_guard(GLOBAL)

set(ORV_OPENBLAS_SERIAL_DIR "/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/openblas-serial"
  CACHE PATH "Folder of the single-threaded OpenBLAS")
find_library(ORV_OPENBLAS_LIBRARY NAMES openblas
  PATHS ${ORV_OPENBLAS_SERIAL_DIR} NO_DEFAULT_PATH REQUIRED)
find_path(ORV_OPENBLAS_INCLUDE_DIR NAMES cblas.h
  PATHS /usr/include/${CMAKE_LIBRARY_ARCHITECTURE}/openblas-serial NO_DEFAULT_PATH REQUIRED)
find_library(ORV_LAPACKE_LIBRARY NAMES lapacke REQUIRED)
find_path(ORV_LAPACKE_INCLUDE_DIR NAMES lapacke.h REQUIRED)

# LAPACKE needs libblas.so.3 and liblapack.so.3, which Debian resolves to the
# build its alternatives name (the threaded one): the serial build's own
# libblas and liblapack are linked too, so that they are loaded first and the
# names are taken when LAPACKE asks for them.
find_library(ORV_OPENBLAS_BLAS_LIBRARY NAMES blas
  PATHS ${ORV_OPENBLAS_SERIAL_DIR} NO_DEFAULT_PATH REQUIRED)
find_library(ORV_OPENBLAS_LAPACK_LIBRARY NAMES lapack
  PATHS ${ORV_OPENBLAS_SERIAL_DIR} NO_DEFAULT_PATH REQUIRED)

add_library(Orvellane::openblas SHARED IMPORTED GLOBAL)
set_target_properties(Orvellane::openblas PROPERTIES
  IMPORTED_LOCATION ${ORV_OPENBLAS_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${ORV_OPENBLAS_INCLUDE_DIR}
  INTERFACE_LINK_LIBRARIES
    "-Wl,--push-state,--no-as-needed;${ORV_OPENBLAS_BLAS_LIBRARY};${ORV_OPENBLAS_LAPACK_LIBRARY};-Wl,--pop-state")
get_filename_component(ORV_OPENBLAS_RUNTIME_DIR ${ORV_OPENBLAS_LIBRARY} DIRECTORY)

add_library(Orvellane::lapacke SHARED IMPORTED GLOBAL)
set_target_properties(Orvellane::lapacke PROPERTIES
  IMPORTED_LOCATION ${ORV_LAPACKE_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${ORV_LAPACKE_INCLUDE_DIR}
  INTERFACE_LINK_LIBRARIES Orvellane::openblas)

# orv_use_serial_blas(<target>): links both and keeps the serial build first
# in the target's RUNPATH, in the build tree and when installed.
function(orv_use_serial_blas target visibility)
  target_link_libraries(${target} ${visibility} Orvellane::lapacke Orvellane::openblas)
  get_target_property(rpath ${target} INSTALL_RPATH)
  if(NOT rpath)
    set(rpath "$ORIGIN/../lib")
  endif()
  set_target_properties(${target} PROPERTIES
    BUILD_RPATH "$ORIGIN/../lib;${ORV_OPENBLAS_RUNTIME_DIR}"
    INSTALL_RPATH "${rpath};${ORV_OPENBLAS_RUNTIME_DIR}")
endfunction()
