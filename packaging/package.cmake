# The Debian package (`./dev package`, or `cpack` in the build folder): the six programs in /usr/bin and
# the modules they load in /usr/lib/<multiarch>/togglepane, the systemd unit and its settings file, man
# pages, and the default device root under /usr/share/togglepane/root.
#
# The default root is the embedded tree (device/) plus everything the "device" component installs into a seeded
# root. That component is installed a second time, under the root's folder, by CPack itself (see
# CPACK_INSTALL_CMAKE_PROJECTS), so a new stand-in joins the package the day it joins seeded roots.
# Compiled files must not live under /usr/share, so split-root.cmake moves them to /usr/lib/togglepane/root and
# leaves relative links in their place: "cp -RL /usr/share/togglepane/root DIR" makes a complete working root.

# The fuzz build makes only the fuzz programs; there is nothing to package there.
if(TOGGLEPANE_FUZZ)
  return()
endif()

set(tp_root_dir usr/share/togglepane/root)

# The home screen stand-in too: without it whoever installs the package never sees the toggle window.
install(TARGETS togglepane respring togglepaned freemem notifyutil springboard DESTINATION usr/bin COMPONENT package)
# The modules the programs load when first needed (the HTTP client, the browser front end's server), in the
# package's private library folder, where the programs look relative to their own folder.
install(TARGETS tp_http_client tp_web_server LIBRARY DESTINATION usr/${TOGGLEPANE_MODULE_SUBDIR} COMPONENT package)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/togglepaned.service DESTINATION lib/systemd/system COMPONENT package)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/togglepaned.default DESTINATION etc/default RENAME togglepaned
        COMPONENT package)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/device/ DESTINATION ${tp_root_dir} USE_SOURCE_PERMISSIONS
        COMPONENT package)

# What else shows the version must say the same: the About page and the change log's newest entry.
file(READ ${PROJECT_SOURCE_DIR}/app/bundle/About.html tp_about)
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/changelog tp_newest LIMIT_COUNT 1)
if(NOT tp_about MATCHES "Version ${PROJECT_VERSION} " OR NOT tp_newest MATCHES "^togglepane \\(${PROJECT_VERSION}\\)")
  message(FATAL_ERROR "app/bundle/Info.plist says version ${PROJECT_VERSION}: app/bundle/About.html and the "
                      "newest entry of packaging/changelog must say the same")
endif()

# Documentation: the copyright notice and a change log, compressed as Debian wants them.
set(tp_doc_dir ${PROJECT_BINARY_DIR}/packaging/doc)
add_custom_command(OUTPUT ${tp_doc_dir}/changelog.gz
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${tp_doc_dir}
                   COMMAND gzip -9nc ${CMAKE_CURRENT_LIST_DIR}/changelog > ${tp_doc_dir}/changelog.gz
                   DEPENDS ${CMAKE_CURRENT_LIST_DIR}/changelog VERBATIM)
set(tp_package_files ${tp_doc_dir}/changelog.gz)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${tp_doc_dir}/changelog.gz DESTINATION usr/share/doc/togglepane
        COMPONENT package)
# Lintian's warnings that the package knowingly draws, each with its reason.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/lintian-overrides DESTINATION usr/share/lintian/overrides RENAME togglepane
        COMPONENT package)

# Man pages: help2man takes NAME and SYNOPSIS from each program's own --help, and the other sections (what
# it does, its options in words, exit status, files in the device root, an example) from
# packaging/man/PROGRAM.h2m: the option parser's own notes ("TEXT", "Excludes: --script") are no reading.
find_program(TP_HELP2MAN help2man)
if(TP_HELP2MAN)
  set(tp_man_pages
      "togglepane|1|the pull-down toggle window's settings application"
      "respring|1|update the installed-applications cache and restart the home screen"
      "freemem|1|make the system give back cached memory"
      "notifyutil|1|post or wait for a named notification of a device root"
      "togglepaned|8|run privileged commands when a named notification asks for them"
      "springboard|1|the home screen and toggle window, as they show what togglepane configured")
  foreach(page IN LISTS tp_man_pages)
    string(REPLACE "|" ";" page "${page}")
    list(GET page 0 program)
    list(GET page 1 section)
    list(GET page 2 summary)
    set(include ${CMAKE_CURRENT_LIST_DIR}/man/${program}.h2m)
    set(out ${PROJECT_BINARY_DIR}/packaging/man/${program}.${section})
    add_custom_command(OUTPUT ${out}.gz
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging/man
                       COMMAND ${TP_HELP2MAN} --no-info --section=${section} --name=${summary}
                               --version-string=${PROJECT_VERSION} --source=Togglepane --include=${include}
                               --output=${out} $<TARGET_FILE:${program}>
                       COMMAND gzip -9nf ${out}
                       DEPENDS ${program} ${include} VERBATIM)
    list(APPEND tp_package_files ${out}.gz)
    install(FILES ${out}.gz DESTINATION usr/share/man/man${section} COMPONENT package)
  endforeach()
else()
  message(STATUS "help2man not found: the package is built without man pages")
endif()
add_custom_target(package_files ALL DEPENDS ${tp_package_files})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME togglepane)
set(CPACK_PACKAGE_VENDOR "Togglepane")
set(CPACK_PACKAGE_CONTACT "Togglepane developers <developers@togglepane.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "settings for a pull-down toggle window, on a device root")
set(CPACK_PACKAGE_DESCRIPTION "\
Togglepane is the configuration side of a pull-down toggle window for handheld
devices: a settings application, drawn in a browser tab or driven from a
terminal, the root tools it works with (respring, the togglepaned daemon,
freemem and notifyutil) and a stand-in home screen (springboard) that shows
the toggle window as configured. Everything works on a device root, a folder
laid out like the device's file system; a default root to copy is included.")
set(CPACK_PACKAGING_INSTALL_PREFIX /)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${PROJECT_BINARY_DIR};${PROJECT_NAME};package;/"
    "${PROJECT_BINARY_DIR};${PROJECT_NAME};device;/${tp_root_dir}")
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/split-root.cmake)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS /usr/lib/togglepane/root/usr/lib)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The settings file is the administrator's: an upgrade keeps their changes.
file(WRITE ${PROJECT_BINARY_DIR}/packaging/control/conffiles "/etc/default/togglepaned\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/packaging/control/conffiles)
include(CPack)
