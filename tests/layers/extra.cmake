# The layer rules of the #include lines: the real tree keeps them, and the checker catches each
# violation planted in a small fixture tree.
add_test(NAME layers.include-rules COMMAND include-rules ${CMAKE_SOURCE_DIR})
add_test(NAME layers.include-rules-catch-planted-violations
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/planted.sh $<TARGET_FILE:include-rules> ${CMAKE_CURRENT_LIST_DIR}/fixture)
set_tests_properties(layers.include-rules layers.include-rules-catch-planted-violations PROPERTIES LABELS "quick")
