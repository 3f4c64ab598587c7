# Every outside dependency, found once for the whole tree. Imported targets
# made here, at the top level, are seen by every folder; a target that
# includes a dependency's header links the dependency's target, so that its
# include folders come with it. scripts/install-deps.sh installs each of them.
include_guard(GLOBAL)

find_package(Qt5 5.15 REQUIRED COMPONENTS Core Gui Widgets Network Xml Concurrent Svg SerialPort Test Multimedia)
find_package(Boost 1.74 REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PkgConfig REQUIRED)

# Device notifications of platform/os.
pkg_check_modules(ORV_UDEV REQUIRED IMPORTED_TARGET GLOBAL libudev)

# The image kit computes some primitives through OpenCV and the image tests
# and benchmarks compare with it; the later image operations need calib3d,
# photo and features2d as well.
find_package(OpenCV 4.6 REQUIRED COMPONENTS core imgproc calib3d photo features2d)

# Video reading and writing (libav*), for whatever library decodes or
# encodes; one set of targets for all of them.
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET GLOBAL
  libavformat libavcodec libavutil libavdevice libswscale)

# The sensor plug-in unpacks its recordings' gzip members with QuaZip.
find_package(QuaZip-Qt5 1.0 REQUIRED)

# The single-threaded OpenBLAS and LAPACKE of the double matrices.
include(OrvBlas)

if(ORV_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()

if(ORV_BUILD_BENCH)
  find_package(benchmark QUIET)
  # The benchmarks' peers; without them a benchmark runs alone.
  pkg_check_modules(ORV_GSTREAMER QUIET IMPORTED_TARGET GLOBAL gstreamer-1.0)
  pkg_check_modules(ORV_GVC QUIET IMPORTED_TARGET GLOBAL libgvc)
endif()
