# Installing Lumora as a desktop program: the program folder's read-only files under
# lib/lumora4, launchers in bin, the desktop entry, icons and AppStream metadata, and a Debian
# package built by CPack. What goes into lib/lumora4 is what the build puts into the program
# folder (every target built there, and the assets), so areas that add files need no change here.
include(GNUInstallDirs)
set(LUMORA_INSTALL_PROGRAM_DIR lib/lumora4)
set(LUMORA_DESKTOP_DIR ${CMAKE_BINARY_DIR}/desktop)

function(_lumora_targets_in dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _lumora_targets_in(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The desktop entry (its MIME types from the file-kind tables), the icons and the metainfo.
function(_lumora_desktop_files)
  set(icon_sizes 16 22 24 32 48 64 128 256)
  set(icons "")
  foreach(size IN LISTS icon_sizes)
    list(APPEND icons ${LUMORA_DESKTOP_DIR}/icons/${size}x${size}/apps/lumora4.png)
  endforeach()
  add_custom_command(
    OUTPUT ${LUMORA_DESKTOP_DIR}/lumora4.desktop ${icons} ${LUMORA_DESKTOP_DIR}/icons/scalable/apps/lumora4.svg
    COMMAND lumora-desktop entry ${PROJECT_SOURCE_DIR}/packaging/lumora4.desktop.in ${LUMORA_DESKTOP_DIR}/lumora4.desktop
    COMMAND lumora-desktop icons ${PROJECT_SOURCE_DIR}/packaging/lumora4.svg ${LUMORA_DESKTOP_DIR}/icons
    DEPENDS lumora-desktop ${PROJECT_SOURCE_DIR}/packaging/lumora4.desktop.in ${PROJECT_SOURCE_DIR}/packaging/lumora4.svg
    COMMENT "Making the desktop entry and the application icons")
  add_custom_target(desktop_files ALL DEPENDS ${LUMORA_DESKTOP_DIR}/lumora4.desktop)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/org.lumora.Lumora4.metainfo.xml.in
                 ${LUMORA_DESKTOP_DIR}/org.lumora.Lumora4.metainfo.xml @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog ${LUMORA_DESKTOP_DIR}/changelog @ONLY)
  add_custom_command(OUTPUT ${LUMORA_DESKTOP_DIR}/changelog.gz
    COMMAND gzip -9n -c ${LUMORA_DESKTOP_DIR}/changelog > ${LUMORA_DESKTOP_DIR}/changelog.gz
    DEPENDS ${LUMORA_DESKTOP_DIR}/changelog)
  add_custom_target(desktop_changelog ALL DEPENDS ${LUMORA_DESKTOP_DIR}/changelog.gz)

  install(FILES ${LUMORA_DESKTOP_DIR}/lumora4.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${LUMORA_DESKTOP_DIR}/org.lumora.Lumora4.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(DIRECTORY ${LUMORA_DESKTOP_DIR}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${LUMORA_DESKTOP_DIR}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/lumora4)
endfunction()

function(lumora_install_program)
  _lumora_targets_in(${PROJECT_SOURCE_DIR} all)
  foreach(t IN LISTS all)
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "EXECUTABLE")
      get_target_property(dir ${t} RUNTIME_OUTPUT_DIRECTORY)
    elseif(type STREQUAL "MODULE_LIBRARY" OR type STREQUAL "SHARED_LIBRARY")
      get_target_property(dir ${t} LIBRARY_OUTPUT_DIRECTORY)
    else()
      continue()
    endif()
    if(dir STREQUAL LUMORA_PROGRAM_DIR)
      install(TARGETS ${t} RUNTIME DESTINATION ${LUMORA_INSTALL_PROGRAM_DIR}
                           LIBRARY DESTINATION ${LUMORA_INSTALL_PROGRAM_DIR})
    endif()
  endforeach()
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${LUMORA_INSTALL_PROGRAM_DIR})
  # Tells the program that this folder belongs to the system (see core::kInstalledMarker).
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/Installed.Txt DESTINATION ${LUMORA_INSTALL_PROGRAM_DIR})
  # Launchers: links, so the program still finds its folder beside its real path.
  install(CODE "
    set(bindir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(MAKE_DIRECTORY \"\${bindir}\")
    foreach(program lumora lumora-img)
      file(CREATE_LINK ../${LUMORA_INSTALL_PROGRAM_DIR}/\${program} \"\${bindir}/\${program}\" SYMBOLIC)
    endforeach()
  ")
  _lumora_desktop_files()
endfunction()

# `cpack -G DEB` in the build folder (or `make package` at the top): a Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumora4)
set(CPACK_PACKAGE_VENDOR "The Lumora developers")
set(CPACK_PACKAGE_CONTACT "The Lumora developers <lumora@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "picture viewer and editor that also plays video and music")
set(CPACK_PACKAGE_DESCRIPTION "Lumora 4 shows and edits pictures, plays video and music, runs slide shows,
keeps photo albums and play lists, and copies, renames, converts and zips
batches of files. Its settings and lists are plain text files.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://lumora.example.org/")
# What is loaded at run time rather than linked: Qt's TIFF and WebP readers, media plug-ins,
# PostScript, a MIDI sound font.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-image-formats-plugins, gstreamer1.0-plugins-base, gstreamer1.0-plugins-good")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gstreamer1.0-plugins-bad, gstreamer1.0-libav, ghostscript, timgm6mb-soundfont")
include(CPack)
