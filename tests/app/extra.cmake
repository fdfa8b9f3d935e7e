# Desktop checks that need more than a test program: the launcher files validated by their own
# tools, and the real program rendering two scenes through a script.
set(_pkg ${CMAKE_SOURCE_DIR}/packaging)
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
find_program(APPSTREAMCLI appstreamcli)
if(DESKTOP_FILE_VALIDATE)
  add_test(NAME app.desktop-file COMMAND ${DESKTOP_FILE_VALIDATE} ${_pkg}/siren-city.desktop)
  set_tests_properties(app.desktop-file PROPERTIES LABELS "quick")
endif()
if(APPSTREAMCLI)
  add_test(NAME app.metainfo COMMAND ${APPSTREAMCLI} validate --no-net ${_pkg}/org.sirencity.SirenCity.metainfo.xml)
  set_tests_properties(app.metainfo PROPERTIES LABELS "quick")
endif()

pkg_check_modules(STB_CHECK REQUIRED IMPORTED_TARGET stb)
add_executable(siren-png-check ${CMAKE_CURRENT_LIST_DIR}/smoke/png-check.cc)
target_link_libraries(siren-png-check PRIVATE PkgConfig::STB_CHECK)
siren_warnings(siren-png-check)
add_test(NAME app.desktop-smoke
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/smoke/desktop-smoke.sh $<TARGET_FILE:siren-city> $<TARGET_FILE:siren-png-check>)
set_tests_properties(app.desktop-smoke PROPERTIES LABELS "smoke" TIMEOUT 300
                     ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
add_test(NAME app.log-levels COMMAND ${CMAKE_CURRENT_LIST_DIR}/smoke/log-levels.sh $<TARGET_FILE:siren-city>)
set_tests_properties(app.log-levels PROPERTIES LABELS "quick" TIMEOUT 120)
