# Scripts that must fail, run through the real program: the exit status and the message.
file(GLOB AUTOMATION_FAILING CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/scripts/*.script)
foreach(script ${AUTOMATION_FAILING})
  get_filename_component(stem ${script} NAME_WE)
  add_test(NAME automation.fails.${stem}
           COMMAND ${CMAKE_COMMAND} -E env SIREN_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/data
                   bash ${CMAKE_CURRENT_LIST_DIR}/expect-exit.sh ${CMAKE_CURRENT_SOURCE_DIR}/e2e/run-script.sh
                   $<TARGET_FILE:siren-city> ${script})
  set_tests_properties(automation.fails.${stem} PROPERTIES LABELS "e2e;quick" TIMEOUT 120)
endforeach()

# Script and assets paths that are not what they should be: exit status 2 with a message.
add_test(NAME automation.bad-paths COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/bad-paths.sh $<TARGET_FILE:siren-city>)
set_tests_properties(automation.bad-paths PROPERTIES LABELS "e2e;quick" TIMEOUT 300)
