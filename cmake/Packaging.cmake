# Installation and the Debian package. Installed, the program's folder is
# /usr/lib/parvolino: the viewer finds its lessons and Help.RTF beside its own
# executable (through /proc/self/exe, so the links in /usr/bin lead it there).
# The desktop entry, the icon, the AppStream metainfo and the manual pages go
# where the desktop looks for them. `cpack` in the build folder (or
# scripts/package.sh) writes parvolino_VERSION_ARCH.deb.

set(PV_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)

# The program's version is the project's, and so the package's (the command
# line and the desktop identity say it: CMakeLists.txt gives it to their libraries).

# The icon is built into the viewer too, for its windows when no icon theme
# holds it (a run from the build tree).
set(pv_icon_files)
foreach(size 16 24 32 48 64 128 256)
  list(APPEND pv_icon_files ${PV_PACKAGING_DIR}/icons/${size}/parvolino.png)
endforeach()
qt_add_resources(parvolino pv_icons PREFIX /icons BASE ${PV_PACKAGING_DIR}/icons FILES ${pv_icon_files})
set(pv_pkg_out ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${pv_pkg_out})

# Folders the package creates are 0755 whatever the builder's umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The commands: links into the program's folder, relative so that they lead
# there in whatever root the package is unpacked.
foreach(command parvolino parvolino-lesson)
  file(CREATE_LINK ../lib/parvolino/${command} ${pv_pkg_out}/${command} SYMBOLIC)
  install(FILES ${pv_pkg_out}/${command} DESTINATION bin)
endforeach()

# The version appears in the metainfo's release and the manual pages.
configure_file(${PV_PACKAGING_DIR}/org.example.parvolino.metainfo.xml ${pv_pkg_out}/org.example.parvolino.metainfo.xml @ONLY)
install(FILES ${PV_PACKAGING_DIR}/parvolino.desktop DESTINATION share/applications)
install(FILES ${pv_pkg_out}/org.example.parvolino.metainfo.xml DESTINATION share/metainfo)

install(FILES ${PV_PACKAGING_DIR}/icons/parvolino.svg DESTINATION share/icons/hicolor/scalable/apps)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${PV_PACKAGING_DIR}/icons/${size}/parvolino.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()

# Manual pages and the changelog are installed compressed, as Debian wants
# them (gzip -n: no name or time stamp, so the same sources give the same bytes).
set(pv_compressed)
foreach(page parvolino parvolino-lesson)
  configure_file(${PV_PACKAGING_DIR}/man/${page}.1 ${pv_pkg_out}/${page}.1 @ONLY)
  add_custom_command(OUTPUT ${pv_pkg_out}/${page}.1.gz
    COMMAND gzip -9 -n -c ${pv_pkg_out}/${page}.1 > ${pv_pkg_out}/${page}.1.gz
    DEPENDS ${pv_pkg_out}/${page}.1
    VERBATIM)
  list(APPEND pv_compressed ${pv_pkg_out}/${page}.1.gz)
  install(FILES ${pv_pkg_out}/${page}.1.gz DESTINATION share/man/man1)
endforeach()
configure_file(${PV_PACKAGING_DIR}/changelog ${pv_pkg_out}/changelog @ONLY)
add_custom_command(OUTPUT ${pv_pkg_out}/changelog.gz
  COMMAND gzip -9 -n -c ${pv_pkg_out}/changelog > ${pv_pkg_out}/changelog.gz
  DEPENDS ${pv_pkg_out}/changelog
  VERBATIM)
list(APPEND pv_compressed ${pv_pkg_out}/changelog.gz)
add_custom_target(pv_packaging ALL DEPENDS ${pv_compressed})
install(FILES ${pv_pkg_out}/changelog.gz ${PV_PACKAGING_DIR}/copyright DESTINATION share/doc/parvolino)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME parvolino)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Il gruppo di Parvolino <parvolino@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer for step-by-step programming lessons")
set(CPACK_PACKAGE_DESCRIPTION "Parvolino shows a programming lesson one step at a time, in floating panels:
the code to insert, a caption and a description of each step, and the lines
of the lesson's Pascal source that the step covers. Lessons are dBASE tables;
a few are bundled, and parvolino-lesson builds new ones from plain text.
The user interface is in Italian.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://www.example.org/parvolino)
# The dependencies are computed from the binaries by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# Reproducible: every time stamp in the package (the files, the archives' own)
# is SOURCE_DATE_EPOCH, which cpack honours. Unless the builder sets it, it is
# the date of the changelog's latest entry, as Debian's own package builds
# take it, so two builds of the same sources give the same bytes.
file(STRINGS ${PV_PACKAGING_DIR}/changelog pv_trailers REGEX "^ -- .*>  ")
list(GET pv_trailers 0 pv_trailer)
string(REGEX REPLACE "^ -- .*>  " "" pv_changelog_date "${pv_trailer}")
execute_process(COMMAND date -u -d "${pv_changelog_date}" +%s
                OUTPUT_VARIABLE PV_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE pv_status)
if(NOT pv_status EQUAL 0 OR NOT PV_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  message(FATAL_ERROR "packaging/changelog: cannot read the date of its latest entry (${pv_changelog_date})")
endif()
set(CPACK_PROJECT_CONFIG_FILE ${pv_pkg_out}/CPackProjectConfig.cmake)
file(WRITE ${CPACK_PROJECT_CONFIG_FILE}
     "if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})\n  set(ENV{SOURCE_DATE_EPOCH} ${PV_SOURCE_DATE_EPOCH})\nendif()\n")
include(CPack)
