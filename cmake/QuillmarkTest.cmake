# quillmark_add_test(NAME tst_x SOURCES a.cpp [LIBS ...] [X11] [CORE])
# One QtTest executable per unit. Plain tests run on the offscreen platform; X11 tests run on
# the real X server that scripts/test.sh starts (DISPLAY is inherited) and carry the label "x11".
# A CORE test links quillmark_core alone, without widgets: it proves that the code it tests
# builds and runs without them (QTEST_MAIN then starts a QGuiApplication). Other tests link
# quillmark_gui.
function(quillmark_add_test)
  cmake_parse_arguments(T "X11;CORE" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  if(T_CORE)
    target_link_libraries(${T_NAME} PRIVATE quillmark_core Qt6::Test ${T_LIBS})
  else()
    target_link_libraries(${T_NAME} PRIVATE quillmark_gui Qt6::Test ${T_LIBS})
  endif()
  # Test helpers several folders share (common/scriptedprompts.h, common/filestate.h; the
  # scripted prompts also directly by name).
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/tests/common)
  target_compile_definitions(${T_NAME} PRIVATE
    QM_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures"
    QM_BINARY_DIR="${PROJECT_BINARY_DIR}")
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  if(T_X11)
    set_tests_properties(${T_NAME} PROPERTIES LABELS x11 ENVIRONMENT "QT_QPA_PLATFORM=xcb"
                         RUN_SERIAL TRUE)
  else()
    set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
endfunction()
