# Debian's hardening flags, as dpkg-buildflags gives them to every package
# (with hardening=+all: stack protector, _FORTIFY_SOURCE, format checks, full
# RELRO and BIND_NOW), added to every target of an optimised build. The
# optimisation and debug flags stay the build type's; the sanitizer, fuzzing
# and Debug builds keep their own (_FORTIFY_SOURCE needs optimisation).
option(PV_HARDENING "Build with Debian's hardening flags (dpkg-buildflags)" ON)
find_program(PV_DPKG_BUILDFLAGS dpkg-buildflags)
if(PV_HARDENING AND PV_DPKG_BUILDFLAGS AND NOT PV_SANITIZE AND NOT PV_FUZZ
   AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug" AND NOT CMAKE_BUILD_TYPE STREQUAL "")
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    # Build paths are left as they are: tests find their data by them.
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env
              "DEB_BUILD_MAINT_OPTIONS=hardening=+all reproducible=-fixfilepath,-fixdebugpath"
              ${PV_DPKG_BUILDFLAGS} --get ${kind}
      OUTPUT_VARIABLE pv_flags OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE pv_status)
    if(NOT pv_status EQUAL 0)
      message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed")
    endif()
    separate_arguments(pv_flags UNIX_COMMAND "${pv_flags}")
    list(FILTER pv_flags EXCLUDE REGEX "^-(O[0-9sgz]*|g[0-9]*)$")
    if(kind STREQUAL "LDFLAGS")
      add_link_options(${pv_flags})
    else()
      add_compile_options(${pv_flags})
    endif()
  endforeach()
  set(PV_HARDENED ON)
  message(STATUS "Debian hardening flags: on")
endif()
