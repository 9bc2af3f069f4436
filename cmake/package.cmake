# The Debian package that `make package` builds with CPack: the programs, show_records and
# make_sample_files with their manual pages, the README and the copyright file, under
# /usr. Its version is the programs' --version; its dependencies are those that
# dpkg-shlibdeps finds in the programs themselves.
set(CONVERT_PACKAGE_NAME record-convert)
set(CONVERT_PACKAGE_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/${CONVERT_PACKAGE_NAME})
install(FILES README.md docs/copyright DESTINATION ${CONVERT_PACKAGE_DOCDIR})

# In the package (its preset sets CONVERT_DEBIAN_FILES), the manual pages and the README
# are compressed as Debian keeps them, with gzip -9n (no name, no time: the same bytes
# from the same page); the copyright file stays as it is.
option(CONVERT_DEBIAN_FILES "Install the pages and the README compressed, as a package" OFF)
if(CONVERT_DEBIAN_FILES)
  install(CODE "
    set(staged \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
    file(GLOB compressed \"\${staged}/${CMAKE_INSTALL_MANDIR}/man1/*.1\"
      \"\${staged}/${CONVERT_PACKAGE_DOCDIR}/README.md\")
    foreach(file IN LISTS compressed)
      execute_process(COMMAND gzip -9nf \${file} RESULT_VARIABLE failed)
      if(failed)
        message(FATAL_ERROR \"gzip -9n \${file} failed\")
      endif()
    endforeach()")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${CONVERT_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "record_convert")
set(CPACK_PACKAGE_CONTACT "record_convert maintainers <maintainers@record-convert.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "convert old fixed-length person and marriage record files to the new layouts")
set(CPACK_PACKAGE_DESCRIPTION
  "person_convert and marriage_convert move data files from an old fixed-length record
layout to a new, shorter one while an operator watches an 80 x 25 text screen (or from
a script). show_records shows what any of the four files holds, as blocks, CSV, JSON
lines or SQL for sqlite3 and PostgreSQL; make_sample_files writes synthetic old files
to try them on.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Files the package owns are root's, whoever builds it.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
