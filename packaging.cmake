# `cpack -G DEB` in the build folder makes a Debian package of what `cmake --install` installs:
# quillmere_<version>_<arch>.deb with the programs stripped, and their debug symbols in
# quillmere-dbgsym_<version>_<arch>.ddeb.
set(CPACK_PACKAGE_NAME quillmere)
set(CPACK_PACKAGE_VENDOR "Quillmere")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "video converter for mobile phones (3GP, MP4 with H.264)")
# Debian's long description, below the summary: lines of at most 80 characters, each begun with a
# space by CPack.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Converts video files of common container formats into phone files: .3gp
(MPEG-4 video with AAC-LC or AMR-NB audio) for feature phones, or .mp4
(H.264 video with AAC-LC audio) for today's phones, in a three-page wizard
or from the terminal with quillmere --batch.
.
The conversion engine also ships as the command-line program cvtr.")
set(CPACK_PACKAGE_CONTACT "Quillmere developers <quillmere@localhost>")
set(CPACK_PACKAGE_INSTALL_DIRECTORY quillmere)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link come from dpkg-shlibdeps; the AMR-NB encoder is only in the
# "extra" build of the codec library, which stands in for the plain one.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libavcodec-extra59")
# "Open folder" and a failed file's log open in the desktop's own programs through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
# The packaged programs carry no symbols: CPack moves them into the debug package (from a
# RelWithDebInfo build), stripping the programs itself, as it does only with files not stripped yet.
set(CPACK_STRIP_FILES OFF)
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
# The control files 0644 and 0755, as lintian expects, whatever the build's umask.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
