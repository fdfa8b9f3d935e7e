# Fuzz harnesses (tests/fuzz/harnesses): in the test suite, every corpus and reproducer is replayed
# through every harness by our own driver; scripts/fuzz builds the same harnesses for libFuzzer.
file(GLOB SIREN_FUZZ_HARNESSES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/harnesses/*.cpp)
add_library(siren_fuzz_harnesses OBJECT ${CMAKE_CURRENT_LIST_DIR}/FuzzTarget.cpp ${SIREN_FUZZ_HARNESSES})
target_link_libraries(siren_fuzz_harnesses PUBLIC siren_app)
target_include_directories(siren_fuzz_harnesses PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_definitions(siren_fuzz_harnesses PRIVATE SIREN_ASSETS="${SIREN_ASSETS_DIR}")
# Registration is by static objects in each harness file: no unity batches across them.
set_target_properties(siren_fuzz_harnesses PROPERTIES UNITY_BUILD OFF)
siren_warnings(siren_fuzz_harnesses)

if(SIREN_FUZZ)
  add_executable(siren-fuzz ${CMAKE_CURRENT_LIST_DIR}/LibFuzzerMain.cpp)
  target_link_libraries(siren-fuzz PRIVATE siren_fuzz_harnesses)
  target_link_options(siren-fuzz PRIVATE -fsanitize=fuzzer)
  siren_warnings(siren-fuzz)
else()
  add_executable(siren-fuzz-replay ${CMAKE_CURRENT_LIST_DIR}/ReplayMain.cpp)
  target_link_libraries(siren-fuzz-replay PRIVATE siren_fuzz_harnesses)
  siren_warnings(siren-fuzz-replay)
  # Seeds: the game's own assets, sounds and test data, the scripts, plus our corpus and every reproducer.
  add_test(NAME fuzz.replay
           COMMAND siren-fuzz-replay ${SIREN_ASSETS_DIR} ${SIREN_SOUNDS_DIR} ${CMAKE_SOURCE_DIR}/tests/data ${CMAKE_SOURCE_DIR}/tests/e2e
                   ${CMAKE_SOURCE_DIR}/tests/engine/automation/scripts ${CMAKE_CURRENT_LIST_DIR}/corpus
                   ${CMAKE_CURRENT_LIST_DIR}/reproducers)
  set_tests_properties(fuzz.replay PROPERTIES LABELS "quick" TIMEOUT 300)
endif()
