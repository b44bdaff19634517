# What an installation holds and how CPack packs it: on Linux a Debian package of the three
# programs with their desktop entry, icons, AppStream metainfo, manual pages, bash completion,
# license and notice (scripts/package); on Windows a zip of kelsun-cli.exe with the license and
# notice.

include(GNUInstallDirs)

# Installing copies what scripts/package built: building every test first would take a cross
# build many minutes.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(kelsun_programs kelsun-cli)
foreach(program kelsun kelsun-devsim)
  if(TARGET ${program})
    list(APPEND kelsun_programs ${program})
  endif()
endforeach()
# The Windows zip holds the program at its top, beside its license and notice.
if(WIN32)
  set(program_folder .)
else()
  set(program_folder ${CMAKE_INSTALL_BINDIR})
endif()
install(TARGETS ${kelsun_programs} RUNTIME DESTINATION ${program_folder})

set(CPACK_PACKAGE_NAME kelsun)
set(CPACK_PACKAGE_VENDOR "The Kelsun developers")
set(CPACK_PACKAGE_CONTACT "The Kelsun developers <kelsun@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)

if(WIN32)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE RENAME LICENSE.txt DESTINATION .)
  install(FILES ${PROJECT_SOURCE_DIR}/NOTICE RENAME NOTICE.txt DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  # CMake does not find the MinGW strip beside the "-posix" compiler; the host's cannot read PE.
  set(CPACK_STRIP_FILES OFF)
  set(CPACK_SYSTEM_NAME windows-x64)
  set(CPACK_PACKAGE_FILE_NAME kelsun-cli-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME})
  include(CPack)
  return()
endif()

option(KELSUN_PACKAGE "Build the files of the Debian package (icons, compressed manual pages)" OFF)
if(NOT KELSUN_PACKAGE)
  return()
endif()

set(app_id org.example.kelsun)
set(linux_files ${PROJECT_SOURCE_DIR}/packaging/linux)
set(generated ${PROJECT_BINARY_DIR}/packaging)

install(FILES ${linux_files}/${app_id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${linux_files}/${app_id}.metainfo.xml ${generated}/${app_id}.metainfo.xml @ONLY)
install(FILES ${generated}/${app_id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${linux_files}/kelsun-cli.bash-completion RENAME kelsun-cli
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# The icon: the SVG as it is, and the usual PNG sizes of the hicolor theme drawn from it.
find_program(KELSUN_RSVG_CONVERT rsvg-convert REQUIRED)
install(FILES ${linux_files}/${app_id}.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
set(package_files)
foreach(size 16 22 24 32 48 64 128 256)
  set(png ${generated}/icons/${size}x${size}/${app_id}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${generated}/icons/${size}x${size}
    COMMAND ${KELSUN_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${linux_files}/${app_id}.svg
    DEPENDS ${linux_files}/${app_id}.svg
    VERBATIM)
  list(APPEND package_files ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# Manual pages, compressed as Debian installs them.
foreach(page kelsun kelsun-cli kelsun-devsim)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/man/${page}.1 ${generated}/man/${page}.1 @ONLY)
  set(compressed ${generated}/man/${page}.1.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND gzip -9nkf ${generated}/man/${page}.1
    DEPENDS ${generated}/man/${page}.1
    VERBATIM)
  list(APPEND package_files ${compressed})
  install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# Debian's copyright file: the project's license; the third-party notice beside it.
set(doc ${CMAKE_INSTALL_DATADIR}/doc/kelsun)
file(WRITE ${generated}/copyright
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
  "Upstream-Name: Kelsun\n"
  "Comment: The libraries Kelsun uses and their licenses are listed in\n"
  " /usr/share/doc/kelsun/NOTICE.\n\n"
  "Files: *\nCopyright: 2026 The Kelsun developers\nLicense: Apache-2.0\n"
  " On Debian systems the full text of the Apache License, Version 2.0 is in\n"
  " /usr/share/common-licenses/Apache-2.0.\n")
set(changelog ${generated}/changelog.gz)
string(TIMESTAMP now "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE ${generated}/changelog
  "kelsun (${PROJECT_VERSION}) unstable; urgency=medium\n\n"
  "  * Release ${PROJECT_VERSION}.\n\n"
  " -- ${CPACK_PACKAGE_CONTACT}  ${now}\n")
add_custom_command(OUTPUT ${changelog}
  COMMAND gzip -9nkf ${generated}/changelog
  DEPENDS ${generated}/changelog
  VERBATIM)
list(APPEND package_files ${changelog})
install(FILES ${generated}/copyright ${changelog} ${PROJECT_SOURCE_DIR}/NOTICE DESTINATION ${doc})
add_custom_target(kelsun_package_files ALL DEPENDS ${package_files})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PROJECT_HOMEPAGE_URL}")
# The extended description; CPack puts the summary above it and indents it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Kelsun configures serial-attached IoT gateways and sensors over Modbus RTU:
it finds and identifies the device, reads, edits and writes its
configuration, resets it, and doubles as a serial terminal with a
time-stamped traffic log. kelsun-cli does the same from a script without a
display; kelsun-devsim simulates a device on a pseudo-terminal.")
# The libraries come from the programs themselves (dpkg-shlibdeps). Qt loads its display
# plugins at run time, so no library names them: the window needs them listed.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei | fonts-noto-cjk, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
