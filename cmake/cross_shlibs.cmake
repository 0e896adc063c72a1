# Run by CPack before it makes the .deb of a cross-built program (see
# CMakeLists.txt). dpkg-shlibdeps takes a library's dependency from the shlibs
# file of the package that holds the library; Debian's cross libraries are
# held by the *-ARCH-cross packages, whose shlibs name the real packages with
# the architecture appended (libc6:arm64). debian/shlibs.local, which
# dpkg-shlibdeps reads before any other, gives the same lines without it, as
# on a machine of that architecture.
set(arch ${CPACK_DEBIAN_PACKAGE_ARCHITECTURE})
file(GLOB shlibs_files /var/lib/dpkg/info/*-${arch}-cross.shlibs)
if(NOT shlibs_files)
  message(FATAL_ERROR "no shlibs of the ${arch} cross libraries in /var/lib/dpkg/info")
endif()
list(SORT shlibs_files)
set(local "")
foreach(shlibs IN LISTS shlibs_files)
  file(STRINGS ${shlibs} lines)
  foreach(line IN LISTS lines)
    string(REPLACE ":${arch}" "" line "${line}")
    string(APPEND local "${line}\n")
  endforeach()
endforeach()
file(WRITE ${CPACK_TEMPORARY_DIRECTORY}/debian/shlibs.local "${local}")
