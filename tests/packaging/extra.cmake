# The Debian package of this build folder, built by scripts/package and checked as an installer sees
# it (tests/packaging/deb-check.sh). Only a plain Release build is packaged; its own label, since it
# builds a package rather than testing the game.
if(CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT SIREN_SANITIZE)
  get_property(_sound_names GLOBAL PROPERTY SIREN_SOUND_NAMES)
  add_test(NAME package.deb
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/deb-check.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}
                   ${PROJECT_VERSION} ${_sound_names})
  set_tests_properties(package.deb PROPERTIES LABELS "package" TIMEOUT 300)
endif()
