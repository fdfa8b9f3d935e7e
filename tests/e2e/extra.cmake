# A failing script leaves its run's replay, which plays the run again.
add_test(NAME e2e.failure-leaves-a-replay
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/failure-replay.sh ${CMAKE_CURRENT_LIST_DIR}/run-script.sh
                 $<TARGET_FILE:siren-city> ${CMAKE_CURRENT_LIST_DIR}/fixtures/fails-while-driving.txt)
set_tests_properties(e2e.failure-leaves-a-replay PROPERTIES LABELS "e2e;quick" TIMEOUT 120)
