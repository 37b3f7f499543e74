# Makes the Debian package of the build and looks at it as a packager would: lintian reports no
# error and no warning but bogus-mail-host, of the control file and of the changelog (the project
# has no public address yet); appstreamcli validates its software-centre entry; it holds the
# programs, their manual pages and completion, the copyright file and the changelog. lintian and
# appstreamcli are skipped where they are not installed.
# Run as: cmake -DCPACK=... -DBUILD_DIR=... -DWORK_DIR=... -P check_package.cmake
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
execute_process(COMMAND "${CPACK}" -G DEB --config "${BUILD_DIR}/CPackConfig.cmake" -B "${WORK_DIR}"
                RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said)
file(GLOB packages "${WORK_DIR}/quillmere_*.deb")
if(NOT status EQUAL 0 OR NOT packages)
  message(FATAL_ERROR "cpack -G DEB failed: ${said}")
endif()

set(problems "")
find_program(LINTIAN lintian)
if(LINTIAN)
  execute_process(COMMAND "${LINTIAN}" --tag-display-limit 0 ${packages}
                  OUTPUT_VARIABLE report ERROR_VARIABLE report)
  string(REPLACE "\n" ";" lines "${report}")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[EW]: " AND NOT line MATCHES " bogus-mail-host(-in-debian-changelog)? ")
      string(APPEND problems "lintian: ${line}\n")
    endif()
  endforeach()
  message(STATUS "lintian:\n${report}")
else()
  message(STATUS "lintian not installed: package not checked by it")
endif()

set(root "${WORK_DIR}/root")
execute_process(COMMAND dpkg-deb -x ${packages} "${root}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "dpkg-deb -x failed")
endif()
foreach(file bin/quillmere bin/cvtr share/man/man1/quillmere.1.gz share/man/man1/cvtr.1.gz
             share/doc/quillmere/copyright share/doc/quillmere/changelog.gz
             share/bash-completion/completions/quillmere share/bash-completion/completions/cvtr
             share/applications/org.quillmere.Quillmere.desktop share/metainfo/org.quillmere.Quillmere.metainfo.xml)
  if(NOT EXISTS "${root}/usr/${file}")
    string(APPEND problems "the package lacks /usr/${file}\n")
  endif()
endforeach()

find_program(APPSTREAMCLI appstreamcli)
if(APPSTREAMCLI)
  execute_process(COMMAND "${APPSTREAMCLI}" validate --no-net --no-color
                          "${root}/usr/share/metainfo/org.quillmere.Quillmere.metainfo.xml"
                  RESULT_VARIABLE valid OUTPUT_VARIABLE said ERROR_VARIABLE said)
  message(STATUS "appstreamcli validate:\n${said}")
  if(NOT valid EQUAL 0)
    string(APPEND problems "appstreamcli validate:\n${said}\n")
  endif()
else()
  message(STATUS "appstreamcli not installed: metainfo not validated")
endif()

file(REMOVE_RECURSE "${WORK_DIR}")
if(problems)
  message(FATAL_ERROR "package:\n${problems}")
endif()
